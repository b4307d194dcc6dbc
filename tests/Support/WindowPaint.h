#pragma once

// A widget painted as it is inside a shown window, and as it is when rendered alone into an
// image. In a window the painter starts left to right whatever the widget's direction; alone
// it starts undecided and follows each text. A line that reads the same both ways was given
// its direction on purpose.

#include <QImage>
#include <QWidget>

namespace qv::test {

inline QImage paintedInWindow(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

inline QImage paintedAlone(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image);
    return image;
}

}  // namespace qv::test
