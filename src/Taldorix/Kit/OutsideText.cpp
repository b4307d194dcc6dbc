#include "Taldorix/Kit/OutsideText.h"

#include <QTextBoundaryFinder>

namespace qv::kit {
namespace {

// The end of the last whole character (grapheme) at or before `limit`.
qsizetype cutAt(QStringView text, qsizetype limit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.setPosition(limit);
    if (finder.isAtBoundary()) return limit;
    const qsizetype before = finder.toPreviousBoundary();
    return before < 0 ? 0 : before;
}

}  // namespace

QString outsideText(QStringView text, qsizetype limit, bool keepLines) {
    const bool cut = text.size() > limit;
    if (cut) text = text.first(cutAt(text, limit));
    QString out;
    out.reserve(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029 || c == 0x85) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += keepLines ? QChar(u'\n') : QChar(u' ');
        } else if (c == u'\t') {
            out += QChar(u' ');
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            // Shown, not obeyed. The replacement character is in every common font; the
            // control pictures (U+2400...) are not, and would show as nothing.
            out += QChar(char16_t(0xFFFD));
        } else {
            out += QChar(c);
        }
    }
    if (cut) out += QChar(u'\u2026');
    return out;
}

QString plainTooltip(QStringView text, qsizetype limit) {
    const QString bounded = outsideText(text, limit, true);
    if (bounded.isEmpty()) return {};
    // A tooltip starting with a tag would be read as rich text; escaped text never is.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + bounded.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace qv::kit
