#pragma once

// The widget's bottom band: the idle face (source, connection dot with its halo, today's date
// as a button to the calendar) or, while the application updates itself, the busy face (one
// line of update status over a thin bar). Frames in the footer's own coordinates.

#include <string>

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "NativeWidgetsUI/Kit/FaceFont.h"
#include "NativeWidgetsUI/Kit/Palette.h"
#include "Taldorix/Widget/UpdateStatus.h"
#include "WidgetCore/Instant.h"
#include "WidgetCore/Language.h"
#include "WidgetCore/Preferences.h"

namespace qv {

struct WidgetFooterInput {
    WidgetFooterInput(Preferences preferences, Palette palette)
        : preferences(std::move(preferences)), palette(std::move(palette)) {}

    Preferences preferences;  // the widget's
    Palette palette;
    Language storeLanguage;   // the saved settings' language: the words of the busy face
    UpdateStatus update;
    bool connected = false;
    std::string status;
    Instant now;
};

struct WidgetFooterModel {
    QSizeF size;
    bool busy = false;
    FaceFont font;

    // Busy face.
    QString busyText;
    QRectF busyTextFrame;
    QRectF barFrame;  // the squeezed bar
    double progress = 0;  // 0...1
    QColor accent;
    QColor track;

    // Idle face.
    QColor secondary;
    QString source;
    QRectF sourceFrame;
    QRectF haloFrame;
    QRectF dotFrame;
    QColor dotColor;
    QColor haloColor;
    QString dotLabel;
    QString date;
    QRectF dateFrame;
    QString dateHelp;

    static WidgetFooterModel make(const WidgetFooterInput& input, const QSizeF& size);

    bool operator==(const WidgetFooterModel&) const = default;
};

}  // namespace qv
