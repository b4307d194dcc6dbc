/*
 * Implements the picker button and its popover month grid. `JalaliDatePicker::openMonth` builds a
 * popover holding month arrows, a title and a `JalaliMonthGrid`, and wires them together. The grid
 * keeps the month and selected day; it paints and hit-tests through `cellRect`, and emits `picked`
 * or `monthMoved`. The picker keeps its own day, relays `picked` and closes the popover. `grid_`
 * is non-null only while a popover is open.
 */
#include "Taldorix/Calendar/JalaliDatePicker.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "Taldorix/Calendar/CalendarWindowModel.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Popover.h"
#include "Taldorix/Kit/TextLine.h"
#include "Taldorix/Texts/CalendarTexts.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/IranianCalendar.h"

namespace qv {

JalaliMonthGrid::JalaliMonthGrid(Language language, QWidget* parent) : QWidget(parent), language_(language) {
    setMouseTracking(false);
    // Strong focus lets the grid receive the arrow keys handled below.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QString::fromStdString(IranianCalendar::title(month_, language_)));
}

void JalaliMonthGrid::setMonth(Instant anyDayOfMonth) {
    // Normalised to the month's start, so the month compares by day; the days come from the core's
    // grid for that month.
    month_ = IranianCalendar::monthStart(anyDayOfMonth);
    days_ = IranianCalendar::days(month_);
    setAccessibleName(QString::fromStdString(IranianCalendar::title(month_, language_)));
    update();
}

void JalaliMonthGrid::setSelected(Instant day) {
    selected_ = day;
    update();
}

// Saturday first, from the leading edge: right to left in Persian; the weekday row above.
QRect JalaliMonthGrid::cellRect(int index) const {
    // Integer cells of the full size. With 238 × 190, w = 34 and h = 28; index 8 is row 1, column
    // 1, at (34, 50) left-to-right or at x 170 in right-to-left. Leftover pixels at the right and
    // bottom belong to no cell.
    const int w = width() / 7, h = (height() - headerHeight) / 6;
    int column = index % 7;
    if (language_.rightToLeft()) column = 6 - column;
    return {column * w, headerHeight + (index / 7) * h, w, h};
}

std::optional<Instant> JalaliMonthGrid::dayAt(const QPoint& point) const {
    for (int i = 0; i < static_cast<int>(days_.size()); ++i)
        if (cellRect(i).contains(point)) return days_[static_cast<std::size_t>(i)];
    return std::nullopt;
}

void JalaliMonthGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto weekdays = CalendarWindowModel::weekdayLabels(language_);
    p.setFont(kit::font(11, true));
    const Qt::LayoutDirection direction = kit::direction(language_);
    const int w = width() / 7;
    for (int column = 0; column < 7; ++column) {
        // Weekday labels mirror the same way as the cells, so each stays above its column.
        const QRect label(language_.rightToLeft() ? (6 - column) * w : column * w, 0, w, headerHeight);
        p.setPen(kit::secondary(*this));
        kit::drawLine(p, label, Qt::AlignCenter, weekdays[std::size_t(column)], direction);
    }
    p.setFont(kit::font(12));
    for (int i = 0; i < static_cast<int>(days_.size()); ++i) {
        const Instant day = days_[static_cast<std::size_t>(i)];
        const QRect cell = cellRect(i).adjusted(2, 2, -2, -2);
        const bool chosen = IranianCalendar::isSameDay(day, selected_);
        if (chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(kit::accent(*this));
            p.drawRoundedRect(cell, 6, 6);
        }
        QColor ink = chosen ? kit::textOn(kit::accent(*this)) : kit::foreground(*this);
        // Days of the neighbouring months are faded to 30 % opacity, both on and off the
        // selection.
        if (IranianCalendar::outside(day, month_)) ink.setAlphaF(0.3);
        p.setPen(ink);
        kit::drawLine(p, cell, Qt::AlignCenter, QString::fromStdString(IranianCalendar::numeral(day, true, language_)), direction);
    }
    if (hasFocus()) {
        // Where the keyboard is, also when that is the chosen day.
        for (int i = 0; i < static_cast<int>(days_.size()); ++i)
            if (IranianCalendar::isSameDay(days_[std::size_t(i)], selected_)) {
                // The focus ring is drawn over the selected cell's fill, so it shows even on the
                // accent.
                p.setPen(QPen(kit::foreground(*this), 1.5));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(QRectF(cellRect(i)).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
            }
    }
}

void JalaliMonthGrid::keyPressEvent(QKeyEvent* event) {
    // In reading order: the arrow toward the end of a line is the next day.
    const int forward = language_.rightToLeft() ? Qt::Key_Left : Qt::Key_Right;
    const int back = language_.rightToLeft() ? Qt::Key_Right : Qt::Key_Left;
    int days = 0;
    if (event->key() == forward)
        days = 1;
    else if (event->key() == back)
        days = -1;
    else if (event->key() == Qt::Key_Down)
        days = 7;
    else if (event->key() == Qt::Key_Up)
        days = -7;
    if (days != 0) {
        // By calendar days in Tehran: from the day's start, to the middle of the target day,
        // and back to its start, so a clock change on the way cannot skip or repeat a day.
        const Instant start = Dates::day(IranianCalendar::key(selected_)).value_or(selected_);
        // For a move of +1: from the day's start, add 86400 + 43200 s to land at the next day's
        // midday, then take that day's start. If a conversion fails, the day stays where it was.
        const Instant moved = Dates::day(IranianCalendar::key(start + days * 86400.0 + 43200.0)).value_or(start);
        setSelected(moved);
        // Leaving the shown month switches the grid to the new month and tells the title through
        // `monthMoved`.
        if (!IranianCalendar::isSameDay(IranianCalendar::monthStart(moved), month_)) {
            setMonth(moved);
            emit monthMoved(month_);
        }
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit picked(selected_);
        return;
    }
    QWidget::keyPressEvent(event);  // Escape goes on to the popover, which closes
}

void JalaliMonthGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button picks, and a release outside every cell does nothing.
    if (event->button() != Qt::LeftButton) return;
    if (const auto day = dayAt(event->position().toPoint())) emit picked(*day);
}

JalaliDatePicker::JalaliDatePicker(Language language, QWidget* parent)
    : QPushButton(parent), language_(language) {
    connect(this, &QPushButton::clicked, this, &JalaliDatePicker::openMonth);
}

void JalaliDatePicker::setDay(Instant day) {
    day_ = day;
    // The button shows the day in the Jalali calendar and in the picker's language.
    setText(QString::fromStdString(Dates::display(day, language_, "jalali", false)));
}

void JalaliDatePicker::openMonth() {
    auto* popover = new kit::Popover(this);
    // The popover deletes itself when closed, so each `openMonth` call builds a fresh one.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);
    auto* header = new QHBoxLayout;
    auto* previous = new QToolButton(content);
    auto* next = new QToolButton(content);
    auto* title = new QLabel(content);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(kit::font(13, true));
    // The arrows swap in right-to-left, so the previous month's arrow points to the leading edge.
    previous->setText(language_.rightToLeft() ? QStringLiteral("›") : QStringLiteral("‹"));
    next->setText(language_.rightToLeft() ? QStringLiteral("‹") : QStringLiteral("›"));
    previous->setAccessibleName(Texts::qtext(language_, Texts::Calendar::previousMonth));
    next->setAccessibleName(Texts::qtext(language_, Texts::Calendar::nextMonth));
    header->addWidget(previous);
    header->addWidget(title, 1);
    header->addWidget(next);
    column->addLayout(header);
    grid_ = new JalaliMonthGrid(language_, content);
    // At least 7 × 34 by 22 + 6 × 28, which is 238 × 190, so cells never shrink below their hint.
    grid_->setMinimumSize(grid_->sizeHint());
    column->addWidget(grid_);
    const auto showTitle = [this, title] {
        title->setText(QString::fromStdString(IranianCalendar::title(grid_->month(), language_)));
    };
    const auto showMonth = [this, title](Instant month) {
        grid_->setMonth(month);
        title->setText(QString::fromStdString(IranianCalendar::title(grid_->month(), language_)));
    };
    // The month is set before the selection, so the selected day lies in the shown grid.
    showMonth(day_);
    grid_->setSelected(day_);
    // Connected with `grid_` as context, so these connections end when the grid is destroyed with
    // the popover.
    connect(previous, &QToolButton::clicked, grid_, [this, showMonth] { showMonth(IranianCalendar::moveMonth(grid_->month(), -1)); });
    connect(next, &QToolButton::clicked, grid_, [this, showMonth] { showMonth(IranianCalendar::moveMonth(grid_->month(), 1)); });
    connect(grid_, &JalaliMonthGrid::monthMoved, title, showTitle);
    // A pick updates the button, relays the day, then closes the popover.
    connect(grid_, &JalaliMonthGrid::picked, this, [this, popover](Instant day) {
        setDay(day);
        emit picked(day);
        popover->close();
    });
    // Cleared on dismissal, so `grid()` returns null once the popover is gone.
    connect(popover, &kit::Popover::dismissed, this, [this] { grid_ = nullptr; });
    popover->setContent(content);
    popover->setContentSize(content->sizeHint());
    popover->showFor(this);
    // Focus goes to the grid so the arrows, Return and Escape work at once.
    grid_->setFocus(Qt::PopupFocusReason);
}

}  // namespace qv
