#pragma once

// The "Add widget" gallery: every kind in every family it comes in, drawn in preview mode
// (sample prices in the user's own language and theme), with the kind's name and description
// above its previews; and, when opened from a placed widget, a button that removes it.

#include <optional>
#include <string>
#include <vector>

#include <QRectF>
#include <QSizeF>

#include "NativeWidgetsUI/Kit/FaceLabel.h"
#include "NativeWidgetsUI/Kit/WidgetColors.h"
#include "QuillavenWidgets/WidgetKinds.h"

namespace qv {
struct Preferences;
}

namespace qv::widgets {

struct GalleryModel {
    struct Item {
        WidgetKind kind;
        WidgetFamily family;
        QRectF frame;
        QString accessibleName;
    };

    QSizeF size;
    WidgetColors colors;
    bool rtl = false;
    QString windowTitle;
    FaceLabel title;
    FaceLabel hint;
    std::vector<FaceLabel> captions;  // name and description of each kind
    std::vector<Item> items;
    std::optional<QRectF> removeButton;
    std::optional<FaceLabel> removeLabel;
    std::string removeTarget;  // the placement the button removes

    static constexpr double margin = 24;
    static constexpr double spacing = 16;

    // `removeTarget`: the id of the widget the gallery was opened from, if any.
    static GalleryModel make(const Preferences& preferences, bool dark, const std::string& removeTarget = {});
    const Item* itemAt(const QPointF& point) const;
    bool removeAt(const QPointF& point) const;
};

}  // namespace qv::widgets
