/*
 * Paints the converter's custom controls and supplies isolateNumbers for text that mixes
 * directions. NumberView sets a number in tabular digits: it first shrinks its font down to a
 * minimum scale, then splits the number over two lines at a group separator. heightForWidth,
 * sizeHint and paintEvent all go through linesFor, so layout and painting agree. CurrencyButton,
 * RoundSymbolButton and CapsuleButton paint themselves with the kit's accent and share the
 * rounded-fill and focus-ring helpers.
 */
#include "Taldorix/Converter/ConverterParts.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/AntiqueScaleIcon.h"
#include "NativeWidgetsUI/Kit/AssetLogo.h"
#include "NativeWidgetsUI/Kit/FaceFont.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Symbols.h"

namespace qv::converter {
namespace {

QColor withAlpha(QColor color, double alpha) {
    // Scales the colour's existing alpha instead of replacing it, so a translucent accent stays
    // proportionally translucent.
    color.setAlphaF(alpha * color.alphaF());
    return color;
}

void roundedFill(QPainter& painter, const QRectF& box, double radius, const QColor& color) {
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, color);
}

void focusRing(QPainter& painter, const QWidget& widget, const QRectF& box, double radius) {
    if (!widget.hasFocus()) return;
    painter.setPen(QPen(kit::accent(widget), 1.5));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 1.5 px pen width so the stroke lies inside the box.
    painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
}

// A group separator is either the ASCII comma or the other code point accepted here, and linesFor
// breaks after one of them.
bool isSeparator(QChar c) { return c == u',' || c == QChar(0x066C); }

}  // namespace

// Copies the text unchanged, except that each run of digits is wrapped in the marks 0x2066 and
// 0x2069. A '-', '/' or ':' joins the run only when a digit follows it, so "12/05-x" wraps "12/05"
// and leaves "-x" outside.
QString isolateNumbers(const QString& text) {
    const auto joiner = [](QChar c) { return c == u'-' || c == u'/' || c == u':'; };
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text[i].isDigit()) {
            out += text[i++];
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && (text[end].isDigit() || (joiner(text[end]) && end + 1 < text.size() && text[end + 1].isDigit())))
            ++end;
        out += QChar(0x2066) + text.mid(i, end - i) + QChar(0x2069);
        i = end;
    }
    return out;
}

ScaleTile::ScaleTile(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ScaleTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = kit::accent(*this);
    roundedFill(painter, QRectF(rect()), 24, withAlpha(accent, 0.08));
    AntiqueScaleIcon::paint(painter, QRectF(10, 10, 64, 64), accent, 2, 3);
}

NumberView::NumberView(QFont font, QPalette::ColorRole role, double minimumScale, QWidget* parent)
    : QWidget(parent), font_(std::move(font)), role_(role), minimumScale_(minimumScale) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets the layout give the view a second line when its width is too narrow.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void NumberView::setText(const QString& text) {
    // Equal text returns early, so repeated updates cause no relayout or repaint.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    // Geometry is updated because the line count, and with it heightForWidth, can change with the
    // text.
    updateGeometry();
    update();
}

void NumberView::setNumberFont(const QFont& font) {
    font_ = font;
    updateGeometry();
    update();
}

void NumberView::setAlwaysLeft(bool left) {
    alwaysLeft_ = left;
    update();
}

namespace {

bool isDigit(QChar c) { return c.isDigit(); }

// The advance every digit of `text` takes: the widest digit of its script (Persian digits
// when it has any, else Latin).
double digitCell(const QFontMetricsF& metrics, const QString& text) {
    // One Persian digit anywhere makes the cell the widest Persian digit for the whole text.
    const bool persian = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9; });
    const char16_t zero = persian ? 0x06F0 : u'0';
    double widest = 0;
    for (int d = 0; d < 10; ++d) widest = std::max(widest, metrics.horizontalAdvance(QChar(char16_t(zero + d))));
    return widest;
}

double tabularWidth(const QString& text, const QFont& font, const QPaintDevice* device) {
    const QFontMetricsF metrics(font, device);
    const double cell = digitCell(metrics, text);
    double total = 0;
    // Non-digits keep their own advance; only digits take the common cell width.
    for (QChar c : text) total += isDigit(c) ? cell : metrics.horizontalAdvance(c);
    return total;
}

QFont scaled(const QFont& font, double factor) {
    QFont smaller = font;
    smaller.setPointSizeF(font.pointSizeF() * factor);
    return smaller;
}

}  // namespace

// Returns one or two lines and, when asked, the font to paint them in.
QStringList NumberView::linesFor(double width, QFont* font) const {
    if (text_.isEmpty()) return {};
    const auto fit = [&](const QString& text) {
        const double natural = tabularWidth(text, font_, this);
        // fit shrinks the font by width over natural width, but not below minimumScale_, and
        // leaves a zero natural width unscaled. For example, with a natural width of 300 px, a
        // width of 200 and a minimum scale of 0.8, the factor max(0.8, 0.67) is 0.8, giving about
        // 240 px; that is still too wide, so the text splits.
        return natural <= width || natural <= 0 ? font_ : scaled(font_, std::max(minimumScale_, width / natural));
    };
    const QFont one = fit(text_);
    // Half a pixel of tolerance absorbs rounding in the scaled measure.
    if (tabularWidth(text_, one, this) <= width + 0.5) {
        if (font) *font = one;
        return {text_};
    }
    // Two lines, broken after the group separator nearest the middle.
    qsizetype cut = -1;
    for (qsizetype i = 0; i < text_.size(); ++i)
        if (isSeparator(text_[i]) && (cut < 0 || std::abs(i - text_.size() / 2) < std::abs(cut - text_.size() / 2)))
            cut = i;
    if (cut < 0) cut = text_.size() / 2;
    // The cut keeps the separator at the end of the first line; with no separator the text splits
    // at half its length.
    const QStringList halves{text_.left(cut + 1), text_.mid(cut + 1)};
    const bool firstLonger = tabularWidth(halves[0], font_, this) >= tabularWidth(halves[1], font_, this);
    // Both halves use the font fitted to the wider one, so they share one size.
    if (font) *font = fit(halves[firstLonger ? 0 : 1]);
    return halves;
}

QStringList NumberView::shownLines() const { return linesFor(width(), nullptr); }

int NumberView::heightForWidth(int width) const {
    const int lines = int(std::max<qsizetype>(1, linesFor(width, nullptr).size()));
    // Each line takes the height of the unscaled font, plus 2 px overall, matching the line pitch
    // paintEvent uses.
    return int(std::ceil(QFontMetricsF(font_, this).height() * lines)) + 2;
}

QSize NumberView::sizeHint() const {
    // Asks for the full one-line width; before layout gives a width, 600 px stands in for the
    // height calculation.
    return {int(std::ceil(tabularWidth(text_, font_, this))) + 2, heightForWidth(width() > 0 ? width() : 600)};
}

QSize NumberView::minimumSizeHint() const { return {40, int(std::ceil(QFontMetricsF(font_, this).height())) + 2}; }

void NumberView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = font_;
    const QStringList lines = linesFor(width(), &font);
    const bool right = !alwaysLeft_ && layoutDirection() == Qt::RightToLeft;
    painter.setFont(font);
    painter.setPen(palette().color(role_));
    const QFontMetricsF metrics(font, this);
    // Lines are spaced by the unscaled font's height, and the possibly smaller painted text is
    // centred vertically in each slot.
    const double line = QFontMetricsF(font_, this).height();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& text = lines[i];
        const double cell = digitCell(metrics, text);
        // Every character on its own: digits centred in cells of one width, so a changing
        // number keeps its shape; numbers need no shaping.
        double x = right ? width() - tabularWidth(text, font, this) : 0;
        const double baseline = 1 + i * line + (line - metrics.height()) / 2 + metrics.ascent();
        for (QChar c : text) {
            const double own = metrics.horizontalAdvance(c);
            const double advance = isDigit(c) ? cell : own;
            // A digit narrower than its cell is shifted by half the difference, which centres it.
            painter.drawText(QPointF(x + (advance - own) / 2, baseline), QString(c));
            x += advance;
        }
    }
}

CurrencyButton::CurrencyButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CurrencyButton::set(const std::string& id, const QString& caption, const QString& title, const QString& code) {
    id_ = id;
    caption_ = caption;
    title_ = title;
    code_ = code;
    update();
}

// A 60 px logo plus 13 px margins above and below gives 86 px.
QSize CurrencyButton::sizeHint() const { return {240, 60 + 2 * 13}; }
QSize CurrencyButton::minimumSizeHint() const { return {150, 60 + 2 * 13}; }

void CurrencyButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QColor plate = palette().color(QPalette::Window);
    plate.setAlphaF(isDown() ? 0.9 : 0.7);
    roundedFill(painter, box, 16, plate);
    focusRing(painter, *this, box, 16);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF inner = box.adjusted(13, 13, -13, -13);
    const double logo = 60;
    AssetLogo::paint(painter, QRectF(rtl ? inner.right() - logo : inner.left(), inner.top(), logo, logo), id_,
                     kit::accent(*this));

    const double chevron = 10;
    const QColor secondary = kit::secondary(*this);
    const QRectF chevronBox(rtl ? inner.left() : inner.right() - chevron, inner.center().y() - chevron / 2, chevron,
                            chevron);
    painter.drawPixmap(chevronBox.toRect(), kit::symbolPixmap("chevron.down", chevron, secondary,
                                                              painter.device()->devicePixelRatioF(),
                                                              kit::SymbolWeight::semibold));

    const double textStart = logo + 9;
    // Text runs from the logo plus 9 px to the chevron: at the 240 px hint the inner width is 214,
    // and the text gets 214 - 69 - 12 = 133 px, never below zero.
    const double textWidth = std::max(0.0, inner.width() - textStart - chevron - 2);
    const double x = rtl ? inner.right() - textStart - textWidth : inner.left() + textStart;
    Text::Style style;
    style.rtl = rtl;
    style.alignment = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const QFont captionFont = kit::font(10);
    const QFont titleFont = kit::font(13, true);
    const QFont codeFont = FaceFont::system(10, 600).font();
    const double h1 = Text::lineHeight(captionFont), h2 = Text::lineHeight(titleFont), h3 = Text::lineHeight(codeFont);
    // The three lines and their two 4 px gaps are centred as one block on the inner area.
    double y = inner.center().y() - (h1 + h2 + h3 + 8) / 2;
    style.font = captionFont;
    style.color = secondary;
    Text::draw(painter, QRectF(x, y, textWidth, h1), caption_, style);
    y += h1 + 4;
    style.font = titleFont;
    style.color = kit::foreground(*this);
    Text::draw(painter, QRectF(x, y, textWidth, h2), title_, style);
    y += h2 + 4;
    style.font = codeFont;
    style.color = secondary;
    Text::draw(painter, QRectF(x, y, textWidth, h3), code_, style);
}

RoundSymbolButton::RoundSymbolButton(std::string symbol, int diameter, double symbolSize, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), diameter_(diameter), symbolSize_(symbolSize) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RoundSymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = kit::accent(*this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(hasFocus() ? QPen(accent, 1.5) : Qt::NoPen);
    // Pressing deepens the fill from 12 to 22 percent of the accent's alpha; focus is shown by a
    // 1.5 px accent outline.
    painter.setBrush(withAlpha(accent, isDown() ? 0.22 : 0.12));
    painter.drawEllipse(box);
    // The symbol is centred in the circle at symbolSize_, whatever the widget's size.
    const QRectF symbol(box.center().x() - symbolSize_ / 2, box.center().y() - symbolSize_ / 2, symbolSize_,
                        symbolSize_);
    painter.drawPixmap(symbol.toRect(), kit::symbolPixmap(symbol_, symbolSize_, accent,
                                                          painter.device()->devicePixelRatioF(),
                                                          kit::SymbolWeight::semibold));
}

CapsuleButton::CapsuleButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(kit::font(11));
}

QSize CapsuleButton::sizeHint() const {
    // 12 px of padding on each side, and 5 px above and below the text's line height.
    return {int(std::ceil(Text::width(text(), font()))) + 24, int(std::ceil(Text::lineHeight(font()))) + 10};
}

void CapsuleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = kit::accent(*this);
    const QRectF box = QRectF(rect());
    // A radius of half the height makes the ends fully round.
    roundedFill(painter, box, box.height() / 2, withAlpha(accent, isDown() ? 0.15 : 0.07));
    focusRing(painter, *this, box, box.height() / 2);
    Text::Style style;
    style.font = font();
    style.color = kit::foreground(*this);
    style.alignment = Qt::AlignCenter;
    Text::draw(painter, box, text(), style);
}

}  // namespace qv::converter
