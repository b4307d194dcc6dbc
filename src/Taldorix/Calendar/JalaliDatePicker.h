#pragma once

// The note editor's date picker: a button with the chosen day in the Persian calendar that
// opens a month of the Persian calendar (the core's six-week grid) in a popover; a click on a
// day picks it. The month grid paints its 42 days itself and finds the day under a click.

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
    // The day under a point of the grid area, if any.
    std::optional<Instant> dayAt(const QPoint& point) const;
    QRect cellRect(int index) const;

    QSize sizeHint() const override { return {7 * 34, 6 * 28}; }

signals:
    void picked(qv::Instant day);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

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
