/*
 * Builds the fully laid-out rates face from a snapshot. make takes the preferred assets up to the
 * family's capacity and derives the status line and footer from whether any of them is fresh. It
 * then asks NativeWidgetLayout for grid frames and fills one Card per asset. Each card starts from
 * metrics, which sizes the logo, price font, paddings and spacing from the card's size, and card
 * adds the price text, colours, the centred logo-over-price stack and accessibility text. A shared
 * Context makes freshness mean the same thing for status, dot and cards, and link maps a point
 * back to the card under it.
 */
#include "NativeWidgetsUI/Rates/NativeRatesModel.h"

#include <algorithm>

#include "NativeWidgetsUI/Kit/Colors.h"
#include "NativeWidgetsUI/Kit/NativeWidgetLinks.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "WidgetCore/AssetArtwork.h"
#include "WidgetCore/Dates.h"
#include "WidgetCore/NativeWidgetDesign.h"
#include "WidgetCore/NativeWidgetLayout.h"
#include "WidgetCore/PersianText.h"
#include "WidgetCore/PriceText.h"
#include "WidgetCore/Resources.h"
#include "WidgetCore/WidgetSnapshot.h"

namespace qv {
namespace {

// Chooses the Persian or English literal; only the Persian one passes through PersianText::clean
// before becoming a QString.
QString fixed(const char* persian, const char* english, bool fa) {
    return QString::fromStdString(fa ? PersianText::clean(persian) : std::string(english));
}

// Linear search of the resource catalog by id, returning the first match or nullptr; with nullptr,
// card falls back to the raw id for the title.
const Asset* catalogEntry(const std::string& id) {
    for (const auto& asset : Resources::catalog())
        if (asset.id == id) return &asset;
    return nullptr;
}

// Holds only references, so it must not outlive the snapshot, options and colours given to make;
// single is true when exactly one asset is visible, which raises the caps in metrics.
struct Context {
    const WidgetSnapshot& snapshot;
    const NativeRatesModel::Options& options;
    const WidgetColors& colors;
    bool fa;
    bool single;

    // A rate counts as fresh only if the snapshot has it and it is not stale at options.date for
    // the preferred source; a missing rate is never fresh.
    bool fresh(const std::string& id) const {
        const auto rate = snapshot.rates.find(id);
        return rate != snapshot.rates.end() && !rate->second.stale(options.date, snapshot.preferences.source);
    }
};

NativeRatesModel::Card card(const Context& c, const std::string& id, const QRectF& frame) {
    const Preferences& p = c.snapshot.preferences;
    // Starting from metrics keeps the paddings, logo side and price size here identical to what
    // metrics returns for the same size.
    NativeRatesModel::Card card = NativeRatesModel::metrics(id, frame.size(), c.single);
    card.frame = frame;
    const Asset* asset = catalogEntry(id);
    const auto rate = c.snapshot.rates.find(id);
    card.fresh = c.fresh(id);
    // No rate in the snapshot gives nullopt, and PriceText::quote decides what to show for it.
    const std::optional<double> value = rate == c.snapshot.rates.end() ? std::nullopt : rate->second.cardPrice();
    const std::string priceText = PriceText::quote(value, asset, p.source, p.language);

    card.artwork = AssetArtwork::artworkName(id);
    card.price = QString::fromStdString(priceText);
    card.priceFont = c.fa ? FaceFont::face(p, card.priceSize, true) : FaceFont::price(card.priceSize);
    // Placeholder cards keep the foreground colour even when stale, so sample prices do not look
    // delayed; otherwise a stale price is dimmed to the secondary colour.
    card.priceColor = card.fresh || c.options.placeholder ? c.colors.foreground : c.colors.secondary;
    card.redacted = c.options.placeholder;
    card.shadow = Colors::withOpacity(c.colors.foreground, c.options.dark ? 0.18 : 0.08);

    // Logo over price, centred in the padded card.
    const QRectF inner = frame.adjusted(card.horizontalPadding, card.verticalPadding, -card.horizontalPadding,
                                        -card.verticalPadding);
    // The logo, the gap and one price line are centred as one stack. For example, an 80-point-high
    // inner rect with logoSide 28, spacing 8 and line height 20 gives a stack of 56: the top is 40
    // - 28 = 12, the logo spans 12 to 40 and the price spans 48 to 68.
    const double priceHeight = Text::lineHeight(card.priceFont.font());
    const double stack = card.logoSide + card.spacing + priceHeight;
    const double top = inner.center().y() - stack / 2;
    card.logoFrame = QRectF(inner.center().x() - card.logoSide / 2, top, card.logoSide, card.logoSide);
    card.priceFrame = QRectF(inner.left(), top + card.logoSide + card.spacing, inner.width(), priceHeight);

    card.link = NativeWidgetLinks::rate(id);
    const std::string title = asset ? asset->title(p.language) : id;
    const std::string unit = PriceText::cardUnit(asset, p.language);
    // The delay note exists only for stale cards; the loop below drops every empty part, so a
    // fresh card's label has no trailing comma.
    const QString delayed = card.fresh ? QString() : fixed("نرخ با تأخیر", "Delayed price", c.fa);
    QStringList parts;
    for (const QString& part : {QString::fromStdString(title), card.price, QString::fromStdString(unit), delayed})
        if (!part.isEmpty()) parts << part;
    card.accessibilityLabel = parts.join(QStringLiteral(", "));
    card.accessibilityHint = fixed("نمایش تاریخچه نرخ", "Open price history", c.fa);
    return card;
}

}  // namespace

// Each size is the smallest of a height share, a width share and a cap, then raised to the floor
// `minimum`. For example, a non-tether 158x70 card that is not single gets logoSide max(10,
// min(24.5, 66.36, 48)) = 24.5, priceSize max(10, min(18.2, 36.34, 28)) = 18.2, vertical padding
// 4, corner radius min(19.6, 22) = 19.6 and spacing 8. On very small cards the floor can exceed
// the height share.
NativeRatesModel::Card NativeRatesModel::metrics(const std::string& id, const QSizeF& size, bool single) {
    Card card;
    card.id = id;
    const double w = size.width(), h = size.height();
    const bool tether = id == "tether";
    // Only the tether card under 60 points high is compact, which lowers the floor to 8 and
    // tightens its padding and spacing.
    card.compact = tether && h < 60;
    card.minimum = card.compact ? 8 : 10;
    card.logoSide = std::max(card.minimum, std::min({0.35 * h, 0.42 * w, single ? 84.0 : 48.0}));
    card.priceSize = std::max(card.minimum, std::min({0.26 * h, 0.23 * w, single ? 44.0 : 28.0}));
    card.verticalPadding = card.compact ? 1 : h < 40 ? 2 : 4;
    card.horizontalPadding = 5;
    card.cornerRadius = std::min(0.28 * h, 22.0);
    card.spacing = tether ? (card.compact ? 1 : 3) : (h >= 60 ? 8 : 2);
    return card;
}

NativeRatesModel NativeRatesModel::make(const WidgetSnapshot& snapshot, const Options& options, const QSizeF& size) {
    const Preferences& p = snapshot.preferences;
    const bool fa = p.language.isPersian();
    NativeRatesModel m;
    m.colors = WidgetColors(p, options.dark);
    m.rtl = fa;
    m.size = size;

    // The first `capacity` preferred assets in their stored order, or fewer when the preferences
    // list fewer.
    const auto capacity = static_cast<std::size_t>(NativeWidgetDesign::capacity(options.small));
    const std::vector<std::string> visible(p.assets.begin(),
                                           p.assets.begin() + std::ptrdiff_t(std::min(capacity, p.assets.size())));
    const Context context{snapshot, options, m.colors, fa, visible.size() == 1};
    // Freshness is checked over the visible assets only, so a fresh asset that is not shown does
    // not make the status read "Updated".
    const bool anyFresh = std::any_of(visible.begin(), visible.end(), [&](const auto& id) { return context.fresh(id); });

    const QString time = QString::fromStdString(Dates::display(snapshot.updatedAt, p.language, "gregorian", true));
    // The order of these branches matters: a placeholder or preview always shows the sample
    // status, even when the snapshot has no rates.
    if (options.placeholder || options.preview)
        m.status = fixed("پیش‌نمایش ویجت؛ نرخ‌های نمونه", "Widget preview; sample prices", fa);
    else if (snapshot.rates.empty())
        m.status = fixed("برای دریافت نرخ، برنامه را باز کنید", "Open the app to receive prices", fa);
    else if (anyFresh)
        m.status = fixed("بروزرسانی ", "Updated ", fa) + time;
    else
        m.status = fixed("نرخ با تأخیر · ", "Delayed · ", fa) + time;

    Footer& footer = m.footer;
    footer.title = options.preview ? fixed("Quillaven · نمونه", "Quillaven · Sample", fa) : QStringLiteral("Quillaven");
    footer.font = FaceFont::face(p, options.small ? 8 : 9, false);
    footer.color = m.colors.secondary;
    const double footerHeight = Text::lineHeight(footer.font.font());
    // The footer is one line high and pinned to the bottom of the face, across its full width.
    footer.frame = QRectF(0, size.height() - footerHeight, size.width(), footerHeight);
    footer.dot = !options.placeholder && !options.preview;
    footer.dotColor = anyFresh ? m.colors.positive : m.colors.secondary;
    // At the trailing end: the left in Persian.
    const double dotX = fa ? footer.frame.left() : footer.frame.right() - 4;
    footer.dotFrame = QRectF(dotX, footer.frame.center().y() - 2, 4, 4);
    footer.help = m.status;
    footer.accessibilityLabel = QStringLiteral("Quillaven. ") + m.status;

    // The card area leaves room for the footer plus a 5-point gap; the max keeps its height from
    // going negative on a very short face.
    m.cardArea = QRectF(0, 0, size.width(), std::max(0.0, size.height() - footerHeight - 5));
    // The layout is always asked for between 1 and 6 slots; with no visible assets the loop below
    // adds no cards.
    const int count = std::clamp(int(visible.size()), 1, 6);
    const NativeWidgetLayout layout(count, {m.cardArea.width(), m.cardArea.height()}, 8);
    // The layout alone mirrors the columns for Persian; the frames are used as they are.
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const CardBounds b = layout.card(int(i), p.language);
        // Layout frames are relative to the card area and are moved by its top-left corner into
        // face coordinates.
        m.cards.push_back(card(context, visible[i], QRectF(b.x, b.y, b.width, b.height).translated(m.cardArea.topLeft())));
    }
    return m;
}

// Returns the first card whose frame contains the point; points on the footer or in gaps get
// nullopt.
std::optional<std::string> NativeRatesModel::link(const QPointF& point) const {
    for (const auto& c : cards)
        if (c.frame.contains(point)) return c.link;
    return std::nullopt;
}

}  // namespace qv
