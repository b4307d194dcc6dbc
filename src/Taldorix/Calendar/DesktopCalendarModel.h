#pragma once

// What the desktop calendar panel shows around the calendar face: its frame, the header with
// the hide and add buttons and the title that drags the panel, and where the face sits. Frames
// are in points from the panel's top-left corner. Plain values, made from the settings.

#include <string>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "NativeWidgetsUI/Kit/FaceLabel.h"

namespace qv {

struct Preferences;

struct DesktopCalendarModel {
    static constexpr double width = 650;
    static constexpr double height = 390;
    static constexpr double padding = 20;
    static constexpr double headerHeight = 20;
    static constexpr double rowSpacing = 12;  // between the header and the face
    static constexpr double buttonSize = 20;
    static constexpr double buttonSpacing = 8;
    static constexpr double symbolSize = 15;
    static constexpr double cornerRadius = 22;
    static constexpr double borderWidth = 0.7;

    // What lies under a point of the panel.
    enum class Part { none, hide, add, title, face };

    struct Button {
        QRectF frame;
        std::string symbol;
        QColor color;
        QString help;  // tooltip and accessible name
    };

    bool rtl = false;
    bool dragEnabled = true;  // the title drags the panel
    Button hide;
    Button add;
    FaceLabel title;
    QRectF face;   // the large calendar face
    QColor border;  // drawn inside the rounded edge

    static DesktopCalendarModel make(const Preferences& preferences, bool dark);

    Part partAt(const QPointF& point) const;
};

}  // namespace qv
