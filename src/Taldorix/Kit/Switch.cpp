/*
 * Draws a checkable toggle: a fixed 38×22 rounded track centred in the widget, with a round knob
 * on it. The knob sits at the right when checked, mirrored in right-to-left layouts.
 * QAbstractButton handles press, release and check state, and hitButton lets a click anywhere in
 * the widget toggle it.
 */
#include "Taldorix/Kit/Switch.h"

#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "Taldorix/Kit/KitStyle.h"

namespace qv::kit {
namespace {

constexpr int trackWidth = 38;
constexpr int trackHeight = 22;
constexpr double knobInset = 2.5;

// A 42×26 widget from the size hint puts the track at (2, 2) with 2 pixels all round.
QRectF trackRect(const QRect& bounds) {
    return {bounds.left() + (bounds.width() - trackWidth) / 2.0, bounds.top() + (bounds.height() - trackHeight) / 2.0,
            double(trackWidth), double(trackHeight)};
}

}  // namespace

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const { return {trackWidth + 4, trackHeight + 4}; }

QRectF Switch::knobRect() const {
    const QRectF track = trackRect(rect());
    // The knob's diameter is the track height less both insets: 22 − 5 = 17.
    const double side = track.height() - 2 * knobInset;
    // Checked in left-to-right, or unchecked in right-to-left, puts the knob at the right.
    const bool atRight = isChecked() != (layoutDirection() == Qt::RightToLeft);
    const double x = atRight ? track.right() - knobInset - side : track.left() + knobInset;
    return {x, track.top() + knobInset, side, side};
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect(rect());
    QPainterPath path;
    path.addRoundedRect(track, track.height() / 2, track.height() / 2);
    // The unchecked track is the card colour pulled 22% toward the foreground, so it shows against
    // the card in both light and dark schemes.
    QColor fill = isChecked() ? accent(*this) : Colors::blended(card(*this), foreground(*this), 0.22);
    if (!isEnabled()) fill = Colors::withOpacity(fill, 0.45);
    painter.fillPath(path, fill);
    if (hasFocus()) {
        painter.setPen(QPen(Colors::withOpacity(accent(*this), 0.6), 2));
        // The focus ring is drawn 2 pixels outside the track, inside the 2-pixel margin the size
        // hint leaves.
        painter.drawRoundedRect(track.adjusted(-2, -2, 2, 2), track.height() / 2 + 2, track.height() / 2 + 2);
    }
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(240, 240, 240));
    painter.drawEllipse(knobRect());
}

// The whole widget counts, including the margin around the track, so a click just outside the
// track still toggles.
bool Switch::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace qv::kit
