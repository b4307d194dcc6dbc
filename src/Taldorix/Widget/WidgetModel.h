#pragma once

// The face of the floating price widget with every frame worked out: background and border,
// the toolbar (five tools shown on hover, the settings tool, the header with the product name,
// the live dot and the drag handle), up to six rate cards at the frames of the design tokens
// and the footer. Header and tools read left to right in both languages; only the card frames
// mirror. Live and preview faces differ only in what they allow.

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "NativeWidgetsUI/Kit/FaceFont.h"
#include "NativeWidgetsUI/Kit/Palette.h"
#include "Taldorix/Widget/RateCardModel.h"
#include "Taldorix/Widget/WidgetFooterModel.h"
#include "WidgetCore/Language.h"
#include "WidgetCore/Preferences.h"

namespace qv {

class AppStore;
struct Appearance;

enum class WidgetTool { history, website, calendar, converter, hide, settings };

struct WidgetInput {
    WidgetInput(const Preferences& preferences, const Palette& palette)
        : preferences(preferences), palette(palette), footer(preferences, palette) {}

    Preferences preferences;  // effective: the preview's draft, else the store's
    Palette palette;
    bool preview = false;
    bool hovering = false;
    bool dark = false;
    bool reduceTransparency = false;
    bool compositing = true;
    bool reduceMotion = false;
    // The store's published values.
    bool connected = false;
    bool refreshing = false;
    std::string status;
    std::vector<RateCardInput> cards;  // one per shown asset
    WidgetFooterInput footer;

    // Everything from the store; `hoveredCard` is the id under the pointer.
    static WidgetInput from(const AppStore& store, const std::optional<Preferences>& preview, bool hovering,
                            const std::string& hoveredCard, const Appearance& appearance);
};

struct WidgetModel {
    struct Tool {
        WidgetTool action = WidgetTool::settings;
        std::string symbol;  // empty: the converter's scale artwork
        QString help;        // tooltip and accessible name
        QRectF frame;
        bool enabled = true;
        bool operator==(const Tool&) const = default;
    };

    struct Header {
        QRectF frame;
        QString title;
        FaceFont titleFont;
        QColor titleColor;
        QRectF titleFrame;
        QRectF dotFrame;
        QColor dotColor;
        QString dotLabel;
        QRectF iconFrame;
        QColor iconColor;
        QString tooltip;
        bool dragHandle = false;  // live only
        bool dragEnabled = false;
        bool operator==(const Header&) const = default;
    };

    // A change between compact and standard eases in and out over this long, unless motion
    // is reduced.
    static constexpr double layoutDuration = 0.18;

    QSizeF size;
    bool compact = false;
    bool reduceMotion = false;
    bool live = true;
    bool rtl = false;  // the cards' language
    double radius = 16;
    QColor background;  // with the glass opacity
    std::optional<QColor> material;
    QColor borderLight, borderShade;  // the border's gradient, top left to bottom right
    QString tooltip;                  // the store's status
    QString accessibleName;

    std::vector<Tool> tools;  // the five hover tools, left to right
    Tool settings;
    double toolOpacity = 0;
    bool toolsClickable = false;
    bool toolsAccessible = false;
    QColor toolColor;
    Header header;

    std::vector<QRectF> cardFrames;
    std::vector<RateCardModel> cards;
    QRectF footerFrame;
    WidgetFooterModel footer;

    static WidgetModel make(const WidgetInput& input);
    // `to` with its size and frames `progress` (0 to 1, eased here) of the way from `from`'s:
    // the cards and footer move, the header keeps to the right edge, the rest is `to`'s.
    static WidgetModel between(const WidgetModel& from, const WidgetModel& to, double progress);

    bool operator==(const WidgetModel&) const = default;
};

}  // namespace qv
