#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include "NativeWidgetsUI/Kit/FaceFont.h"

class QPainter;

namespace qv {

// One text of a face as its view model sets it: what, where, in which font and colour, and
// how it sits in its frame. Always plain text.
struct FaceLabel {
    QString text;
    QRectF frame;
    FaceFont font;
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool rtl = false;
    bool naturalDirection = false;  // text from outside: its own direction
    int maxLines = 1;
    double minimumScale = 1;
    bool tabularDigits = false;
    bool centreInk = false;
    bool struck = false;

    void paint(QPainter& painter) const;
};

}  // namespace qv
