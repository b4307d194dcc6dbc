#include "NativeWidgetsUI/Kit/Text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <map>
#include <tuple>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include "WidgetCore/KeptValues.h"

namespace qv::Text {
namespace {

// Font sizes are pixels of a 72 dpi device; every measurement is made on one.
QPaintDevice* measuringDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

// The font that draws on `device` at the size it measures on the 72 dpi device.
QFont forDevice(QFont font, const QPaintDevice* device) {
    const int dpi = device ? device->logicalDpiY() : 72;
    if (dpi > 0 && dpi != 72) font.setPointSizeF(font.pointSizeF() * 72.0 / dpi);
    return font;
}

bool isDigit(QChar c) { return c.isDigit(); }

// Faces redraw the same numbers in the same few fonts: measurements are kept per thread. The
// windows' fonts differ from the faces' only in hinting, which decides how a raw font renders.
using FontKey = std::tuple<QString, double, int, int, char16_t, QString>;

FontKey fontKey(const QFont& font, char16_t kind, const QString& text = {}) {
    const QStringList families = font.families();
    return {families.isEmpty() ? font.family() : families.constFirst(), font.pointSizeF(), font.weight(),
            int(font.hintingPreference()), kind, text};
}

std::map<FontKey, QRectF>& measured() {
    thread_local std::map<FontKey, QRectF> cache;
    if (cache.size() > 4096) cache.clear();
    return cache;
}

double digitAdvance(const QFontMetricsF& metrics, const QFont& font, const QString& text) {
    // The widest digit of the script the text uses.
    bool persian = false, latin = false;
    for (QChar c : text) {
        if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9) persian = true;
        else if (c.isDigit()) latin = true;
    }
    // A text without digits has no cell, and must not leave one of zero width for later texts.
    if (!persian && !latin) return 0;
    const FontKey key = fontKey(font, persian ? (latin ? u'b' : u'p') : u'l');
    auto& cache = measured();
    if (auto found = cache.find(key); found != cache.end()) return found->second.width();
    double widest = 0;
    for (int d = 0; d < 10; ++d) {
        if (latin) widest = std::max(widest, metrics.horizontalAdvance(QChar(char16_t(u'0' + d))));
        if (persian) widest = std::max(widest, metrics.horizontalAdvance(QChar(char16_t(0x06F0 + d))));
    }
    cache.emplace(key, QRectF(0, 0, widest, 0));
    return widest;
}

QRectF ink(const QFontMetricsF& metrics, const QFont& font, const QString& text) {
    const FontKey key = fontKey(font, u'i', text);
    auto& cache = measured();
    if (auto found = cache.find(key); found != cache.end()) return found->second;
    const QRectF rect = metrics.tightBoundingRect(text);
    cache.emplace(key, rect);
    return rect;
}

double tabularWidth(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font, measuringDevice());
    const double digit = digitAdvance(metrics, font, text);
    double total = 0;
    for (QChar c : text) total += isDigit(c) ? digit : metrics.horizontalAdvance(c);
    return total;
}

double top(const QRectF& rect, double height, Qt::Alignment alignment) {
    if (alignment & Qt::AlignTop) return rect.top();
    if (alignment & Qt::AlignBottom) return rect.bottom() - height;
    return rect.top() + (rect.height() - height) / 2;
}

double left(const QRectF& rect, double width, Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight) return rect.right() - width;
    if (alignment & Qt::AlignHCenter) return rect.left() + (rect.width() - width) / 2;
    return rect.left();
}

// The Persian faces reserve room for marks few texts carry (1.56 em): lines are set in a box of
// at most 1.4 em, the glyphs keeping their place in it relative to the baseline.
constexpr double kLineBox = 1.4;

double box(const QFontMetricsF& metrics, const QFont& font) {
    return std::min(metrics.height(), font.pointSizeF() * kLineBox);
}

// Where a line's layout is drawn for its box to start at `boxTop`.
double layoutTop(const QFontMetricsF& metrics, const QFont& font, double boxTop) {
    const double height = metrics.height();
    return height > 0 ? boxTop + box(metrics, font) * metrics.ascent() / height - metrics.ascent() : boxTop;
}

// The top of one line's layout: its box placed by the alignment, or its ink centred in `rect`.
double lineTop(const QRectF& rect, const QString& text, const QFont& font, Qt::Alignment alignment, bool centreInk) {
    const QFontMetricsF metrics(font, measuringDevice());
    if (!centreInk) return layoutTop(metrics, font, top(rect, box(metrics, font), alignment));
    const QRectF box = ink(metrics, font, text);
    const double baseline = rect.center().y() - (box.top() + box.bottom()) / 2;
    return baseline - metrics.ascent();
}

// The face's glyphs at one pixel per point, whatever the device.
QRawFont rawFont(const QFont& font) {
    thread_local std::map<FontKey, QRawFont> fonts;
    const FontKey key = fontKey(font, u'r');
    if (auto found = fonts.find(key); found != fonts.end()) return found->second;
    QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid()) raw.setPixelSize(font.pointSizeF());
    if (fonts.size() > 256) fonts.clear();
    fonts.emplace(key, raw);
    return raw;
}

void drawTabular(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                 Qt::Alignment alignment, bool centreInk) {
    const QFontMetricsF metrics(font, measuringDevice());
    const double digit = digitAdvance(metrics, font, text);
    const double x0 = left(rect, tabularWidth(text, font), alignment);
    const double baseline = lineTop(rect, text, font, alignment, centreInk) + metrics.ascent();
    // Numbers need no shaping: one glyph per character, placed in cells of equal width and
    // drawn as one run.
    const QRawFont raw = rawFont(font);
    const QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(text) : QList<quint32>{};
    if (glyphs.size() == text.size() && !glyphs.contains(0u)) {
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        double x = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const double own = advances[i].x();
            const bool cell = isDigit(text[i]);
            positions.append(QPointF(x + (cell ? (digit - own) / 2 : 0), 0));
            x += cell ? digit : own;
        }
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(x0, baseline), run);
        return;
    }
    double x = x0;
    painter.setFont(forDevice(font, painter.device()));
    for (QChar c : text) {
        const double advance = isDigit(c) ? digit : metrics.horizontalAdvance(c);
        const double inset = isDigit(c) ? (digit - metrics.horizontalAdvance(c)) / 2 : 0;
        painter.drawText(QPointF(x + inset, baseline), QString(c));
        x += advance;
    }
}

}  // namespace

QString plain(std::string_view text) {
    QString out = QString::fromUtf8(text.data(), qsizetype(text.size()));
    for (QChar& c : out)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
    return out;
}

namespace {

// Models measure the same few texts on every refresh, up to 25 times a second while cards
// move; shaping them each time was most of a refresh. The whole font is the key.
struct WidthKey {
    QFont font;
    QString text;
    bool tabular;
    bool operator==(const WidthKey&) const = default;
};

struct WidthHash {
    std::size_t operator()(const WidthKey& k) const noexcept {
        return qHash(k.text, qHash(k.font)) ^ std::size_t(k.tabular);
    }
};

}  // namespace

double width(const QString& text, const QFont& font, bool tabularDigits) {
    thread_local KeptValues<WidthKey, double, WidthHash> widths(512);
    return widths.get(WidthKey{font, text, tabularDigits}, [&] {
        return tabularDigits ? tabularWidth(text, font) : QFontMetricsF(font, measuringDevice()).horizontalAdvance(text);
    });
}

double lineHeight(const QFont& font) { return box(QFontMetricsF(font, measuringDevice()), font); }

QFontMetricsF metrics(const QFont& font) { return QFontMetricsF(font, measuringDevice()); }

QFont fitted(const QString& text, const QFont& font, double available, double minimumScale, bool tabularDigits) {
    const double natural = width(text, font, tabularDigits);
    if (natural <= available || minimumScale >= 1 || natural <= 0) return font;
    QFont smaller = font;
    smaller.setPointSizeF(font.pointSizeF() * std::max(minimumScale, available / natural));
    return smaller;
}

QStringList lines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList out;
    if (text.isEmpty() || maxLines < 1) return out;
    const QFontMetricsF metrics(font, measuringDevice());
    if (maxLines == 1) {
        out << (metrics.horizontalAdvance(text) > width ? metrics.elidedText(text, Qt::ElideRight, width) : text);
        return out;
    }
    QTextLayout layout(text, font, measuringDevice());
    QTextOption option;
    option.setWrapMode(maxLines > 1 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(width, 0.0));
        if (out.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            out << (metrics.horizontalAdvance(rest) > width ? metrics.elidedText(rest, Qt::ElideRight, width) : rest);
            break;
        }
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

namespace {

// A device of the given dots per inch to lay lines out for.
QPaintDevice* deviceOf(int dpi) {
    thread_local std::map<int, QImage> devices;
    auto found = devices.find(dpi);
    if (found == devices.end()) {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        found = devices.emplace(dpi, image).first;
    }
    return &found->second;
}

// One line laid out for the painter's device, left-aligned at x 0.
struct Line {
    QTextLayout layout;
    double width = 0;

    // A line drawn once may let go of its shaping once laid out; one kept for drawing again keeps it.
    Line(const QString& text, const QFont& font, QPaintDevice* device, bool rtl, bool kept = false)
        : layout(text, font, device) {
        layout.setCacheEnabled(kept);
        QTextOption option;
        option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(1e6);
            line.setPosition(QPointF(0, 0));
            width = line.naturalTextWidth();
        }
        layout.endLayout();
    }
};

// A line shaped before for the same font and device, or shaped now: cards redraw the same
// texts in a new colour many times while they fade, and the colour is the painter's.
std::shared_ptr<const Line> shaped(const QString& text, const QFont& font, QPaintDevice* device, bool rtl) {
    using Key = std::tuple<QString, QFont, int, int, double, bool>;
    struct Hash {
        std::size_t operator()(const Key& k) const noexcept {
            const auto& [text, font, dpiX, dpiY, ratio, rtl] = k;
            return qHash(text, qHash(font)) ^ (std::size_t(dpiX) << 1) ^ (std::size_t(dpiY) << 12) ^
                   qHash(ratio) ^ std::size_t(rtl);
        }
    };
    thread_local KeptValues<Key, std::shared_ptr<const Line>, Hash> lines(128);
    const Key key{text, font, device ? device->logicalDpiX() : 0, device ? device->logicalDpiY() : 0,
                  device ? device->devicePixelRatioF() : 1, rtl};
    return lines.get(key, [&] { return std::make_shared<const Line>(text, font, device, rtl, true); });
}

}  // namespace

struct ShapedLine::Set {
    std::shared_ptr<const Line> line;
    QString text;
    QFont font;
    Qt::Alignment alignment;
    bool centreInk = false;
    int dpi = 72;
    double width = 0;

    Set(const QString& shown, const Style& style, QPaintDevice* device, double frameWidth, bool kept)
        : text(shown), font(style.font), alignment(style.alignment), centreInk(style.centreInk),
          dpi(device ? device->logicalDpiY() : 72), width(frameWidth) {
        const bool rtl = style.naturalDirection ? text.isRightToLeft() : style.rtl;
        // A kept line is its owner's alone; one drawn in passing comes from the shared cache.
        auto shape = [&](const QString& shown) {
            return kept ? std::make_shared<const Line>(shown, forDevice(font, device), device, rtl, true)
                        : shaped(shown, forDevice(font, device), device, rtl);
        };
        // Shaped once in the common case; again only to shrink or cut a line too wide.
        line = shape(text);
        if (line->width > width && style.minimumScale < 1 && line->width > 0) {
            font.setPointSizeF(font.pointSizeF() * std::max(style.minimumScale, width / line->width));
            line = shape(text);
        }
        if (line->width > width + 0.5) line = shape(metrics(font).elidedText(text, Qt::ElideRight, width));
    }

    // In the painter's pen.
    void draw(QPainter& painter, const QRectF& rect) const {
        const double y = lineTop(rect, text, font, alignment, centreInk);
        line->layout.draw(&painter, QPointF(left(rect, line->width, alignment), y));
    }
};

ShapedLine::ShapedLine(const QString& text, const Style& style, int dpi, double width)
    : set_(std::make_unique<Set>(text, style, deviceOf(dpi), width, true)) {}
ShapedLine::~ShapedLine() = default;
ShapedLine::ShapedLine(ShapedLine&&) noexcept = default;
ShapedLine& ShapedLine::operator=(ShapedLine&&) noexcept = default;

int ShapedLine::dpi() const { return set_->dpi; }
double ShapedLine::width() const { return set_->width; }

void ShapedLine::draw(QPainter& painter, const QRectF& rect, const QColor& color) const {
    if (set_->text.isEmpty()) return;
    painter.save();
    painter.setPen(color);
    set_->draw(painter, rect);
    painter.restore();
}

void draw(QPainter& painter, const QRectF& rect, const QString& text, const Style& style) {
    if (text.isEmpty()) return;
    painter.save();
    painter.setPen(style.color);
    if (style.tabularDigits) {
        const QFont font = fitted(text, style.font, rect.width(), style.minimumScale, true);
        drawTabular(painter, rect, text, font, style.alignment, style.centreInk);
        painter.restore();
        return;
    }
    QPaintDevice* device = painter.device();
    const bool rtl = style.naturalDirection ? text.isRightToLeft() : style.rtl;
    if (style.maxLines <= 1) {
        ShapedLine::Set(text, style, device, rect.width(), false).draw(painter, rect);
        painter.restore();
        return;
    }
    const QStringList shown = lines(text, style.font, rect.width(), style.maxLines);
    const double height = lineHeight(style.font);
    double y = top(rect, height * shown.size(), style.alignment);
    const QFontMetricsF fontMetrics = metrics(style.font);
    for (const QString& text : shown) {
        const Line line(text, forDevice(style.font, device), device, rtl);
        line.layout.draw(&painter, QPointF(left(rect, line.width, style.alignment), layoutTop(fontMetrics, style.font, y)));
        y += height;
    }
    painter.restore();
}

}  // namespace qv::Text
