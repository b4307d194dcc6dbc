/*
 * A wrapped, selectable plain-text label. It keeps the sanitised full text and shows either all of
 * it or, under a line limit, a version fitted to the current width. fitted lays out each paragraph
 * with QTextLayout, counts lines across paragraphs and elides the last allowed line. refit runs on
 * text, limit, resize, font and direction changes and sets the tooltip. heightForWidth uses the
 * same fitting, so the height a layout asks for matches what is shown.
 */
#include "Taldorix/Kit/PlainLabel.h"

#include <cmath>

#include <QEvent>
#include <QTextLayout>

#include "Taldorix/Kit/OutsideText.h"

namespace qv::kit {
namespace {

// Used as the width before the label has been laid out, and as the cap on the preferred width in
// sizeHint.
constexpr int fallbackWidth = 320;

}  // namespace

PlainLabel::PlainLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // StrongFocus lets keyboard users tab into the label and select its text.
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets layouts ask heightForWidth, since wrapped text grows taller as the label gets narrower.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PlainLabel::setPlainText(const QString& text) {
    full_ = outsideText(text);
    // The accessible name is a shorter copy, limited to 500 units and with line breaks turned into
    // spaces.
    setAccessibleName(outsideText(text, 500, false));
    refit();
}

void PlainLabel::setLineLimit(int lines) {
    // Negative values are clamped to 0, which means no limit.
    lines_ = std::max(0, lines);
    refit();
    updateGeometry();
}

QString PlainLabel::fitted(int width, bool* cut, int* lineCount) const {
    *cut = false;
    const QStringList paragraphs = full_.split(QChar(u'\n'));
    QString out;
    int used = 0;
    const QFont face = font();
    // Margins on both sides are subtracted; the result is at least 1, so the layout never gets a
    // zero or negative width.
    const double available = std::max(1, width - contentsMargins().left() - contentsMargins().right() - 2 * margin());
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs[p], face);
        QTextOption option;
        // A word wider than a line is broken anywhere, so the line count stays finite at any
        // width.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Laid out in the widget's direction, so lines break as they will be shown.
        option.setTextDirection(layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        QString kept;
        bool stopped = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(available);
            ++used;
            if (lines_ > 0 && used == lines_) {
                // The last allowed line: the rest of this paragraph, and any later one, is cut.
                const QString& paragraph = paragraphs[p];
                const QString rest = paragraph.mid(line.textStart());
                // More text is left if this line ends before the paragraph does or another
                // paragraph follows: with a limit of 3 and a two-line first paragraph, the third
                // line comes from the second paragraph, and a third paragraph makes it a cut.
                const bool more = line.textStart() + line.textLength() < paragraph.size() || p + 1 < paragraphs.size();
                kept = paragraph.left(line.textStart());
                if (more) {
                    // The last line keeps what fits beside the ellipsis.
                    QString last = QFontMetrics(face).elidedText(rest + QChar(u'\u2026'), Qt::ElideRight,
                                                                 static_cast<int>(available));
                    // Guarantees the marker whenever elidedText returns a result without it.
                    if (!last.endsWith(QChar(u'\u2026'))) last += QChar(u'\u2026');
                    kept += last;
                    *cut = true;
                } else {
                    kept += rest;
                }
                stopped = true;
                break;
            }
        }
        layout.endLayout();
        // A paragraph that ended before the limit is kept whole.
        if (!stopped) kept = paragraphs[p];
        if (p > 0) out += QChar(u'\n');
        out += kept;
        if (stopped) break;
    }
    // At least one, so an empty text still takes a line's height.
    if (lineCount) *lineCount = std::max(1, used);
    return out;
}

void PlainLabel::refit() {
    bool cut = false;
    // Before the first layout the width can be 0 or 1, which would wrap every character on its own
    // line.
    const int width = this->width() > 1 ? this->width() : fallbackWidth;
    // Without a limit the full text is shown and never marked as cut.
    const QString shown = lines_ > 0 ? fitted(width, &cut, nullptr) : full_;
    truncated_ = cut;
    // The whole text appears as a tooltip only when the shown text is cut.
    setToolTip(cut ? plainTooltip(full_) : QString());
    if (text() != shown) QLabel::setText(shown);  // relays out only when the shown text changes
}

int PlainLabel::heightForWidth(int width) const {
    bool cut = false;
    int lines = 1;
    fitted(width, &cut, &lines);
    // Never more lines than the limit: with 2 lines, an 18 px line spacing and no margins, the
    // height is 36.
    if (lines_ > 0) lines = std::min(lines, lines_);
    const QFontMetrics metrics(font());
    const auto margins = contentsMargins();
    return lines * metrics.lineSpacing() + margins.top() + margins.bottom() + 2 * margin();
}

QSize PlainLabel::sizeHint() const {
    const QSize hint = QLabel::sizeHint();
    // Capped, so a long text asks for a wrapped label of at most this width instead of a single
    // very wide line.
    const int width = std::min(hint.width(), fallbackWidth);
    return {width, heightForWidth(width)};
}

QSize PlainLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    // The label can shrink to about four average characters and one line.
    return {metrics.averageCharWidth() * 4, metrics.lineSpacing()};
}

void PlainLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // Only a line limit makes the shown text depend on the width; without one, QLabel's own
    // wrapping is enough.
    if (lines_ > 0) refit();
}

void PlainLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new font or direction changes where lines break, so the fitted text must be rebuilt.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) refit();
}

}  // namespace qv::kit
