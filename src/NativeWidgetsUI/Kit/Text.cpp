#include "NativeWidgetsUI/Kit/Text.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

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

double digitAdvance(const QFontMetricsF& metrics, const QString& text) {
    // The widest digit of the script the text uses.
    double widest = 0;
    bool persian = false, latin = false;
    for (QChar c : text) {
        if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9) persian = true;
        else if (c.isDigit()) latin = true;
    }
    for (int d = 0; d < 10; ++d) {
        if (latin) widest = std::max(widest, metrics.horizontalAdvance(QChar(char16_t(u'0' + d))));
        if (persian) widest = std::max(widest, metrics.horizontalAdvance(QChar(char16_t(0x06F0 + d))));
    }
    return widest;
}

double tabularWidth(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font, measuringDevice());
    const double digit = digitAdvance(metrics, text);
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

void drawTabular(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                 Qt::Alignment alignment) {
    const QFontMetricsF metrics(font, measuringDevice());
    const double digit = digitAdvance(metrics, text);
    double x = left(rect, tabularWidth(text, font), alignment);
    const double baseline = top(rect, metrics.height(), alignment) + metrics.ascent();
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

double width(const QString& text, const QFont& font, bool tabularDigits) {
    if (tabularDigits) return tabularWidth(text, font);
    return QFontMetricsF(font, measuringDevice()).horizontalAdvance(text);
}

double lineHeight(const QFont& font) { return QFontMetricsF(font, measuringDevice()).height(); }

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

void draw(QPainter& painter, const QRectF& rect, const QString& text, const Style& style) {
    if (text.isEmpty()) return;
    painter.save();
    painter.setPen(style.color);
    if (style.tabularDigits) {
        const QFont font = fitted(text, style.font, rect.width(), style.minimumScale, true);
        drawTabular(painter, rect, text, font, style.alignment);
        painter.restore();
        return;
    }
    const QFont font = style.maxLines == 1 ? fitted(text, style.font, rect.width(), style.minimumScale) : style.font;
    const QStringList shown = lines(text, font, rect.width(), style.maxLines);
    const double height = lineHeight(font);
    double y = top(rect, height * shown.size(), style.alignment);
    QTextOption option;
    option.setTextDirection(style.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    for (const QString& line : shown) {
        QTextLayout layout(line, forDevice(font, painter.device()), painter.device());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        if (textLine.isValid()) textLine.setLineWidth(1e6);
        layout.endLayout();
        if (!textLine.isValid()) continue;
        const double lineWidth = textLine.naturalTextWidth();
        textLine.setPosition(QPointF(0, 0));
        layout.draw(&painter, QPointF(left(rect, lineWidth, style.alignment), y));
        y += height;
    }
    painter.restore();
}

}  // namespace qv::Text
