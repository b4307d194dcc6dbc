#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>

class QPainter;

namespace qv::Text {

// How a text is set in its frame. Texts are always plain: nothing is read as markup.
struct Style {
    QFont font;
    QColor color;
    bool rtl = false;  // paragraph direction; mixed texts are ordered by the bidi rules
    // The direction of the text's first strong character instead (outside texts, whose
    // language is their own); the alignment stays as given.
    bool naturalDirection = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int maxLines = 1;
    // One line narrower than its text shrinks down to this share of its size, then is cut.
    double minimumScale = 1;
    // Digits of equal width, for numbers (digits, separators, signs); laid out left to right.
    bool tabularDigits = false;
    // One line centred on its ink rather than its line box (numbers in small cells).
    bool centreInk = false;
};

double width(const QString& text, const QFont& font, bool tabularDigits = false);
// The height a line takes: the font's, at most 1.4 em.
double lineHeight(const QFont& font);
// Metrics of a font on the 72 dpi measuring device.
QFontMetricsF metrics(const QFont& font);
// The font size (in the font's own unit) a single line takes to fit `available`, never below
// `minimumScale` of its size.
QFont fitted(const QString& text, const QFont& font, double available, double minimumScale, bool tabularDigits = false);
// The lines `text` wraps to in `width`, at most `maxLines`, the last one cut with "…".
QStringList lines(const QString& text, const QFont& font, double width, int maxLines);
void draw(QPainter& painter, const QRectF& rect, const QString& text, const Style& style);

// One line as draw() sets it in a frame `width` wide, shaped once for devices of the given
// dots per inch and drawn as often as wanted (a text painted frame after frame).
class ShapedLine {
public:
    ShapedLine(const QString& text, const Style& style, int dpi, double width);
    ~ShapedLine();
    ShapedLine(ShapedLine&&) noexcept;
    ShapedLine& operator=(ShapedLine&&) noexcept;

    int dpi() const;
    double width() const;  // the frame's
    // Draws the line in `rect` (as wide as the frame it was set for) in `color`.
    void draw(QPainter& painter, const QRectF& rect, const QColor& color) const;

private:
    friend void draw(QPainter& painter, const QRectF& rect, const QString& text, const Style& style);
    struct Set;
    std::unique_ptr<Set> set_;
};

// A UTF-8 text as a QString, with line breaks turned into spaces for one-line use.
QString plain(std::string_view text);

}  // namespace qv::Text
