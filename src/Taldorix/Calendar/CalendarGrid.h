#pragma once

// The month grid of the calendar window: the weekday row and the 42 day tiles, painted by one
// widget that finds the tile under the pointer itself. Columns run right to left in every
// language (Saturday at the right). It repaints only when what it shows changes: setting
// the same content again does nothing, so the store's clock can tick freely.

#include <array>
#include <utility>
#include <vector>

#include <QFont>
#include <QWidget>

#include "Taldorix/Calendar/CalendarWindowModel.h"
#include "Taldorix/Kit/Accessibility.h"

class QPainter;

namespace qv {

struct CalendarGridContent {
    std::vector<DayTile> tiles;  // 42, Saturday-first rows
    std::array<QString, 7> weekdays;
    QColor weekdayInk;  // the secondary colour
    QColor fridayInk;   // the negative colour
    QColor accent;
    QColor secondary;
    QFont weekdayFont;
    QFont numberFont;
    QFont todayFont;
    QFont gregorianFont;

    bool operator==(const CalendarGridContent&) const = default;

    // The tiles and the weekday row in the palette's colours and the window's faces.
    static CalendarGridContent of(const DayTileInputs& inputs, const CalendarNotes& notes);
};

// Screen readers see the tiles as buttons inside the grid, the chosen day focused.
class CalendarGrid : public QWidget, public kit::PaintedItems {
    Q_OBJECT

public:
    static constexpr double columnGap = 7;
    static constexpr double rowGap = 8;
    static constexpr double weekdayHeight = 22;

    explicit CalendarGrid(QWidget* parent = nullptr);

    // Both return whether anything changed (and a repaint was asked for).
    bool setContent(CalendarGridContent content);
    bool setDayHeight(double height);
    const CalendarGridContent& content() const { return content_; }
    double dayHeight() const { return dayHeight_; }
    // The tiles' height as drawn: the day height, or less when the grid is given less room.
    double shownDayHeight() const;

    // The tile's frame in this widget; the tile under a point (-1: none).
    QRectF tileRect(int index) const;
    int tileAt(const QPointF& point) const;
    // Where a tile's Jalali and Gregorian numbers go, given their sizes: the Jalali number
    // centred, the Gregorian one at the bottom right, never touching each other.
    static std::pair<QRectF, QRectF> numberBoxes(const QRectF& tile, const QSizeF& jalali, const QSizeF& gregorian);
    // The grid's own paint, for the window and the benchmark.
    static void paint(QPainter& painter, const QSizeF& size, double dayHeight, const CalendarGridContent& content);
    // What a click on the tile does: selects its day.
    void pressTile(int index);
    // How many times the widget has painted itself.
    int paints() const { return paints_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    Kind paintedItemsKind() const override { return Kind::table; }
    int paintedItemCount() const override { return int(content_.tiles.size()); }
    kit::PaintedItem paintedItem(int index) const override;
    int focusedPaintedItem() const override { return chosenIndex(); }
    void pressPaintedItem(int index) override { pressTile(index); }

signals:
    void daySelected(qv::Instant date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int chosenIndex() const;
    void describe();

    CalendarGridContent content_;
    double dayHeight_ = 53;
    int paints_ = 0;
};

}  // namespace qv
