/*
 * Draws a NativeCalendarModel with a QPainter. The member paint builds a fresh model for the given
 * rectangle and shifts the painter to it, since every frame in the model is measured from the
 * face's top-left corner. The static paint draws in a fixed order (title, reminders pane, divider,
 * month), so later layers cover earlier ones.
 */
#include "NativeWidgetsUI/Calendar/NativeCalendarView.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {
namespace {

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    // Fully clear colours draw nothing, so clear day fills and the large layout's pane skip the
    // path.
    if (color.alpha() == 0) return;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

void paintSymbol(QPainter& painter, const NativeCalendarModel::Symbol& s) {
    SymbolImages::paint(painter, s.frame, s.name, s.size, s.color, s.weight);
}

void paintReminders(QPainter& painter, const NativeCalendarModel& m) {
    fillRounded(painter, m.remindersPane, m.paneRadius, m.paneFill);
    m.today.paint(painter);
    fillRounded(painter, m.countCapsule, m.countCapsule.height() / 2, m.countFill);
    m.count.paint(painter);
    for (const auto& row : m.rows) {
        // The dot is outlined inside its edge, and filled once the note is done.
        painter.setBrush(row.dotFilled ? QBrush(row.dotColor) : QBrush(Qt::NoBrush));
        painter.setPen(QPen(row.dotColor, 1.5));
        // Shrinking the frame by half of the 1.5-point pen keeps the stroke inside the dot's
        // frame.
        painter.drawEllipse(row.dot.adjusted(0.75, 0.75, -0.75, -0.75));
        row.title.paint(painter);
        row.time.paint(painter);
    }
    if (m.more) m.more->paint(painter);
    if (m.emptySymbol) paintSymbol(painter, *m.emptySymbol);
    if (m.emptyText) m.emptyText->paint(painter);
}

void paintMonth(QPainter& painter, const NativeCalendarModel& m) {
    m.monthTitle.paint(painter);
    for (const auto& weekday : m.weekdays) weekday.paint(painter);
    for (const auto& day : m.days) {
        // Each day's opacity is set inside its own save and restore, so it never carries over to
        // the next cell or to the Gregorian date line.
        painter.save();
        painter.setOpacity(day.opacity);
        fillRounded(painter, day.frame, day.cornerRadius, day.fill);
        day.jalali.paint(painter);
        if (day.gregorian) day.gregorian->paint(painter);
        painter.setPen(Qt::NoPen);
        // dots and dotFrames are pushed together in monthPane, one frame per colour.
        for (std::size_t i = 0; i < day.dots.size(); ++i) {
            painter.setBrush(day.dots[i]);
            painter.drawEllipse(day.dotFrames[i]);
        }
        painter.restore();
    }
    if (m.gregorianDate) m.gregorianDate->paint(painter);
}

}  // namespace

NativeCalendarModel NativeCalendarView::model(const QSizeF& size, bool dark) const {
    return NativeCalendarModel::make(snapshot, {date, large, dark}, size);
}

void NativeCalendarView::paint(QPainter& painter, const QRectF& rect, bool dark) const {
    painter.save();
    // Translating first lets the model be built at the origin from the rectangle's size alone.
    painter.translate(rect.topLeft());
    paint(painter, model(rect.size(), dark));
    painter.restore();
}

void NativeCalendarView::paint(QPainter& painter, const NativeCalendarModel& m) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m.title) m.title->paint(painter);
    if (m.titleSymbol) paintSymbol(painter, *m.titleSymbol);
    paintReminders(painter, m);
    painter.fillRect(m.divider, m.dividerColor);
    paintMonth(painter, m);
    painter.restore();
}

}  // namespace qv
