#pragma once

// How much of a widget, as it paints itself, is one colour: a filled button is mostly its fill,
// a bordered one mostly the window behind it.

#include <cstdlib>

#include <QColor>
#include <QImage>
#include <QWidget>

namespace qv::testsupport {

inline double shareOfColor(QWidget& widget, const QColor& color, int tolerance = 24) {
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return 0;
    qint64 near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                ++near;
        }
    return double(near) / double(qint64(image.width()) * image.height());
}

}  // namespace qv::testsupport
