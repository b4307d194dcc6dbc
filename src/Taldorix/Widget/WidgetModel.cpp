/*
 * Builds the floating widget's face model in two steps. WidgetInput::from gathers the effective
 * preferences (the preview draft if there is one, else the store's), the appearance flags, the
 * store's published values and one RateCardInput per shown asset. WidgetModel::make turns that
 * input into colors, texts and frames for the background, toolbar, header, cards and footer. The
 * tools sit at fixed offsets from the left, while the header fills the rest of the toolbar with
 * its title, dot and icon pinned to its right end. WidgetModel::between blends the sizes and
 * frames of two made models so a change between compact and standard can ease in.
 */
#include "Taldorix/Widget/WidgetModel.h"

#include <algorithm>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/Material.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Platform/Appearance.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Texts/WidgetTexts.h"
#include "WidgetCore/MacDesign.h"
#include "WidgetCore/MarketState.h"

namespace qv {
namespace {

// The toolbar's left inset, toolbarX, also serves as the footer's side margin and as the header's
// gap to the right edge.
constexpr double toolbarX = 28, toolbarY = 12, toolbarHeight = 34;
constexpr double toolWidth = 24, toolHeight = 28, spacing = 6;

QRectF rect(const CardBounds& b) { return QRectF(b.x, b.y, b.width, b.height); }

// The watched assets a face shows: at most the six the design has frames for.
std::vector<std::string> shown(const Preferences& p) {
    // Extra assets beyond maxItems are dropped from the end, so the first ones listed are the ones
    // shown.
    std::vector<std::string> ids = p.assets;
    if (ids.size() > MarketState::maxItems) ids.resize(MarketState::maxItems);
    return ids;
}

}  // namespace

WidgetInput WidgetInput::from(const AppStore& store, const std::optional<Preferences>& preview, bool hovering,
                              const std::string& hoveredCard, const Appearance& appearance) {
    // A preview draft wins over the store's preferences for everything below except the footer's
    // storeLanguage.
    const Preferences& p = preview ? *preview : store.preferences();
    const Palette palette(p, appearance.dark);
    WidgetInput in(p, palette);
    in.preview = preview.has_value();
    in.hovering = hovering;
    in.dark = appearance.dark;
    in.reduceTransparency = appearance.reduceTransparency;
    in.compositing = appearance.compositing;
    in.reduceMotion = appearance.reduceMotion;
    in.connected = store.connected();
    in.refreshing = store.refreshing();
    in.status = store.status();
    // The store's language is kept apart from the effective preferences, so a preview footer still
    // knows the store's own language.
    in.footer.storeLanguage = store.preferences().language;
    in.footer.update = UpdateStatus::of(store.updater());
    in.footer.connected = store.connected();
    in.footer.status = store.status();
    in.footer.now = store.now();
    // Preview cards are built as not live, so they never count as hovered.
    const bool live = !preview;
    const std::vector<std::string> ids = shown(p);
    in.cards.reserve(ids.size());
    // A card is hovered only when the face is live, the pointer is over the widget and the card's
    // id equals hoveredCard.
    for (const std::string& id : ids)
        in.cards.push_back(RateCardInput::from(store, id, p, palette, live, live && hovering && id == hoveredCard,
                                               appearance.reduceMotion));
    return in;
}

WidgetModel WidgetModel::make(const WidgetInput& in) {
    const Preferences& p = in.preferences;
    const Palette& palette = in.palette;
    const Language language = p.language;
    // The same cap as shown(), so `count` matches the number of card inputs WidgetInput::from
    // produced for these preferences.
    const int count = int(std::min(p.assets.size(), MarketState::maxItems));
    const WidgetSize size = MacDesign::size(count, p.compact);
    const double w = size.width, h = size.height;

    WidgetModel m;
    m.size = QSizeF(w, h);
    m.compact = p.compact;
    m.reduceMotion = in.reduceMotion;
    m.live = !in.preview;
    m.rtl = language.rightToLeft();
    m.radius = MacDesign::cornerRadius;
    // Glass needs both the preference and transparency allowed. The background then goes
    // translucent (0.22 dark, 0.18 light) over the hudWindow material; otherwise it is fully
    // opaque with no material.
    const bool glass = p.glassWidget && !in.reduceTransparency;
    m.background = Colors::withOpacity(palette.background, glass ? (in.dark ? 0.22 : 0.18) : 1);
    if (glass) m.material = materialFill(MacMaterial::hudWindow, in.dark, in.compositing);
    m.borderLight = Colors::withOpacity(Qt::white, in.dark ? 0.16 : 0.65);
    m.borderShade = Colors::withOpacity(palette.border, 0.45);
    m.tooltip = QString::fromStdString(in.status);
    m.accessibleName = Texts::qtext(language, Texts::Widget::productName);

    // Tools, left to right in both languages.
    struct ToolSpec {
        WidgetTool action;
        const char* symbol;
        Texts::Widget help;
    };
    // The order sets the on-screen order. The last entry becomes `settings`, not one of `tools`,
    // and the converter's empty symbol makes the painter draw the scale artwork instead.
    static constexpr ToolSpec specs[] = {
        {WidgetTool::history, "chart.xyaxis.line", Texts::Widget::priceHistory},
        {WidgetTool::website, "globe", Texts::Widget::marketWebsite},
        {WidgetTool::calendar, "calendar", Texts::Widget::calendarNotes},
        {WidgetTool::converter, "", Texts::Widget::converter},
        {WidgetTool::hide, "minus", Texts::Widget::hide},
        {WidgetTool::settings, "slider.horizontal.3", Texts::Widget::settings},
    };
    // Centres the tools vertically in the toolbar: 12 + (34 - 28) / 2 = 15.
    const double toolY = toolbarY + (toolbarHeight - toolHeight) / 2;
    // Each tool is 30 apart (24 wide plus 6 of spacing): tool 0 at x 28 and the settings tool (i =
    // 5) at x 178, ending at 202.
    for (int i = 0; i < 6; ++i) {
        Tool tool{specs[i].action, specs[i].symbol, Texts::qtext(language, specs[i].help),
                  QRectF(toolbarX + i * (toolWidth + spacing), toolY, toolWidth, toolHeight), m.live};
        if (i < 5) m.tools.push_back(tool);
        else m.settings = tool;
    }
    // The hover tools are fully visible while hovered or in a preview. They take clicks only when
    // hovered on a live face, and stay accessible in a preview so its tools can still be
    // inspected.
    m.toolOpacity = in.hovering || in.preview ? 1 : 0;
    m.toolsClickable = in.hovering && m.live;
    m.toolsAccessible = in.hovering || in.preview;
    m.toolColor = palette.secondary;

    // Header: the rest of the toolbar, its items at the right end.
    Header& header = m.header;
    // The header starts 6 past the settings tool (202 + 6 = 208). With w = 400 it is 400 - 28 -
    // 208 = 164 wide and ends at 372; a narrow widget clamps the width to 0.
    const double headerX = m.settings.frame.right() + spacing;
    header.frame = QRectF(headerX, toolbarY, std::max(w - toolbarX - headerX, 0.0), toolbarHeight);
    const double midY = toolbarY + toolbarHeight / 2;
    // The 14-wide icon ends at the header's right edge (358 to 372). The dot sits 7 further left
    // (344 to 351), and the title ends 7 before the dot, at 337.
    header.iconFrame = QRectF(header.frame.right() - 14, midY - 7, 14, 14);
    header.iconColor = palette.accent;
    header.dotFrame = QRectF(header.iconFrame.left() - 7 - 7, midY - 3.5, 7, 7);
    // Refreshing takes precedence over the connection state, so the dot is orange while updating
    // even when disconnected.
    header.dotColor = in.refreshing ? QColor(0xFF, 0x95, 0x00) : in.connected ? palette.positive : palette.negative;
    header.dotLabel = Texts::qtext(language, in.refreshing  ? Texts::Widget::updating
                                           : in.connected ? Texts::Widget::connected
                                                          : Texts::Widget::disconnected);
    header.title = Texts::qtext(language, Texts::Widget::productName);
    header.titleColor = palette.foreground;
    header.titleFont = FaceFont::face(p, p.compact ? 11 : 15, true);
    const double titleRight = header.dotFrame.left() - 7;
    // The title may use the room from 8 past the header's start up to the dot: 337 - 216 = 121 in
    // the example. Its width is capped there and it is laid right-aligned against the dot.
    const double titleRoom = std::max(titleRight - (headerX + 8), 0.0);
    const double titleWidth = std::min(Text::width(header.title, header.titleFont.font()), titleRoom);
    header.titleFrame = QRectF(titleRight - titleWidth, toolbarY, titleWidth, toolbarHeight);
    header.tooltip = Texts::qtext(language, p.dragEnabled ? Texts::Widget::dragHint : Texts::Widget::dragLocked);
    header.dragHandle = m.live;
    header.dragEnabled = m.live && p.dragEnabled;

    // Cards at the design's frames (mirrored for Persian by the design itself).
    for (std::size_t i = 0; i < std::min(in.cards.size(), std::size_t(count)); ++i) {
        const QRectF frame = rect(MacDesign::card(int(i), count, p.compact, p.language));
        m.cardFrames.push_back(frame);
        m.cards.push_back(RateCardModel::make(in.cards[i], frame.size()));
    }

    // The footer band is 24 high and its top is 30 above the bottom edge; it is inset by toolbarX
    // on both sides.
    m.footerFrame = QRectF(toolbarX, h - 30, std::max(w - 2 * toolbarX, 0.0), 24);
    m.footer = WidgetFooterModel::make(in.footer, m.footerFrame.size());
    return m;
}

WidgetModel WidgetModel::between(const WidgetModel& from, const WidgetModel& to, double progress) {
    // Smoothstep easing: t = 0.25 gives e = 0.0625 × 2.5 = 0.15625, and t = 0.5 gives exactly 0.5.
    const double t = std::clamp(progress, 0.0, 1.0);
    const double e = t * t * (3 - 2 * t);  // ease in and out
    const auto mix = [e](double a, double b) { return a + (b - a) * e; };
    const auto mixRect = [&](const QRectF& a, const QRectF& b) {
        return QRectF(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height()));
    };
    // Starting from `to` makes every color, text, flag and tool the target's. Only the geometry
    // below is blended.
    WidgetModel m = to;
    m.size = QSizeF(mix(from.size.width(), to.size.width()), mix(from.size.height(), to.size.height()));
    // Card frames blend only when both faces have the same number of cards; otherwise the target's
    // frames apply at once.
    if (from.cardFrames.size() == to.cardFrames.size())
        for (std::size_t i = 0; i < m.cardFrames.size(); ++i) m.cardFrames[i] = mixRect(from.cardFrames[i], to.cardFrames[i]);
    m.footerFrame = mixRect(from.footerFrame, to.footerFrame);
    // dx is how far the blended width falls short of the target's. Going from 300 to 400 wide at e
    // = 0.5 gives 350 and dx = -50, so the header's parts shift left to stay pinned to the current
    // right edge. The left-anchored tools need no shift.
    const double dx = m.size.width() - to.size.width();
    for (QRectF* frame : {&m.header.titleFrame, &m.header.dotFrame, &m.header.iconFrame}) frame->translate(dx, 0);
    m.header.frame.setWidth(std::max(to.header.frame.width() + dx, 0.0));
    return m;
}

}  // namespace qv
