#pragma once

// The note editor's date picker: a button with the chosen day in the Persian calendar that
// opens a month of the Persian calendar (the core's six-week grid, under a row of weekday
// names) in a popover; a click on a day picks it. From the keyboard the arrows move the day in
// reading order (a week up and down, into the next or previous month at the edges), Return
// picks it and Escape closes the popover. The grid paints its 42 days itself.

#include <QPushButton>
#include <QWidget>

#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"

namespace qv {

class JalaliMonthGrid : public QWidget {
    Q_OBJECT

public:
    JalaliMonthGrid(Language language, QWidget* parent = nullptr);

    void setMonth(Instant anyDayOfMonth);
    Instant month() const { return month_; }
    void setSelected(Instant day);
    Instant selected() const { return selected_; }
    // The day under a point of the grid area, if any.
    std::optional<Instant> dayAt(const QPoint& point) const;
    QRect cellRect(int index) const;

    static constexpr int headerHeight = 22;
    QSize sizeHint() const override { return {7 * 34, headerHeight + 6 * 28}; }

signals:
    void picked(qv::Instant day);
    // The keyboard moved the day into another month.
    void monthMoved(qv::Instant month);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Language language_;
    Instant month_;
    Instant selected_;
    std::vector<Instant> days_;
};

class JalaliDatePicker : public QPushButton {
    Q_OBJECT

public:
    JalaliDatePicker(Language language, QWidget* parent = nullptr);

    void setDay(Instant day);
    Instant day() const { return day_; }
    // Opens the month popover (also what a click does).
    void openMonth();
    JalaliMonthGrid* grid() const { return grid_; }

signals:
    void picked(qv::Instant day);

private:
    Language language_;
    Instant day_;
    JalaliMonthGrid* grid_ = nullptr;
};

}  // namespace qv
