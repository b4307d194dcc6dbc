/*
 * Converts between Qt rectangles and y-up CardBounds by mirroring y about the primary screen's
 * bottom edge; up and down are inverses apart from down's rounding.
 */
#include "Taldorix/Shell/ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace qv {

ScreenSpace ScreenSpace::current() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ScreenSpace(primary ? primary->geometry().y() + primary->geometry().height() : 0);
}

CardBounds ScreenSpace::up(const QRect& frame) const {
    // With a primary bottom of 1080, QRect(100, 50, 200, 300) has its bottom at 350, so its y up
    // is 1080 − 350 = 730; down gives back 1080 − 730 − 300 = 50.
    return {double(frame.x()), double(primaryBottom_ - (frame.y() + frame.height())), double(frame.width()),
            double(frame.height())};
}

QRect ScreenSpace::down(const CardBounds& frame) const {
    const int width = int(std::lround(frame.width));
    const int height = int(std::lround(frame.height));
    return QRect(int(std::lround(frame.x)), int(std::lround(primaryBottom_ - frame.y - frame.height)), width, height);
}

CardBounds ScreenSpace::visibleFrame(const QScreen& screen) const { return up(screen.availableGeometry()); }

std::vector<CardBounds> ScreenSpace::visibleFrames() const {
    std::vector<CardBounds> frames;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) frames.push_back(visibleFrame(*primary));
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) frames.push_back(visibleFrame(*screen));
    return frames;
}

}  // namespace qv
