/*
 * Draws an UpdateStripModel as a widget. refresh rebuilds the model whenever the manager signals a
 * change. layout computes every rectangle for a given width, and paintEvent, heightForWidth and
 * resizeEvent each call it again, so size and drawing agree. The label, mark, version, bar and
 * byte counts are painted; the detail is a child QLabel placed at the layout's detail rectangle so
 * its text stays selectable. A timer steps the spinner, and clicks on the strip or on the detail
 * call the manager's check(true) when the model says a tap retries.
 */
#include "Taldorix/Updater/Views/UpdateStrip.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTimer>

#include "NativeWidgetsUI/Kit/SymbolImages.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/TextLine.h"
#include "Taldorix/Updater/UpdateManager.h"

namespace qv {
namespace {

// Points between the mark, label and version, and between the stacked rows below them.
constexpr int spacing = 7;
constexpr int markSize = 14;
constexpr int barHeight = 5;

// Numbers in the system's format (byte counts, the version): the Latin face, whose digits
// are the ones written, whatever the interface language.
QFont numberFont() { return kit::latinFont(WidgetFont::font(11, false)); }

// Window text at 60% opacity, used for the version, the byte counts and the detail label.
QColor secondary(const QPalette& palette) {
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(0.6f);
    return c;
}

// The lines of `text` wrapped to `width`, at most `maxLines`, the last elided when cut.
QStringList wrapped(const QString& text, const QFont& font, int width, int maxLines, Qt::LayoutDirection direction) {
    // Every QTextLine gets the full width. Once maxLines − 1 lines are taken, the rest of the text
    // from the next line's start is elided into one last line, so a long label ends in "…" instead
    // of losing its tail. With maxLines 1, the first line is the whole text elided. Taken lines
    // are trimmed of the spaces they broke at.
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (static_cast<int>(lines.size()) == maxLines - 1) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

// Rectangles in the strip's own coordinates for one width; height is the bottom of the last row
// and is what heightForWidth reports.
struct UpdateStrip::Layout {
    QRect mark;
    QRect label;
    QStringList labelLines;
    QRect version;
    QRect bar;
    QRect bytes;
    QRect detail;
    int height = 0;
};

// The closing refresh builds the model, direction, cursor and detail before the first show. The
// event filter on detail_ routes clicks on the label back to this strip.
UpdateStrip::UpdateStrip(UpdateManager& manager, std::function<bool()> persian, bool compact, QWidget* parent)
    : QWidget(parent), manager_(manager), persian_(std::move(persian)), compact_(compact),
      detail_(new QLabel(this)), spin_(new QTimer(this)) {
    detail_->setTextFormat(Qt::PlainText);
    detail_->setWordWrap(true);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    detail_->setFont(WidgetFont::font(11, false));
    detail_->installEventFilter(this);
    // Twelve steps of 80 ms turn the spinner once every 960 ms.
    spin_->setInterval(80);
    connect(spin_, &QTimer::timeout, this, [this] {
        spinStep_ = (spinStep_ + 1) % 12;
        update();
    });
    connect(&manager_, &UpdateManager::changed, this, &UpdateStrip::refresh);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    refresh();
}

// The spinner turns only while something is under way and the strip is on screen.
void UpdateStrip::syncSpin() {
    // Called after every refresh and on show and hide, so the timer also stops as soon as the mark
    // leaves the spinner.
    if (model_.mark == UpdateStripModel::Mark::spinner && isVisible()) {
        if (!spin_->isActive()) spin_->start();
    } else {
        spin_->stop();
    }
}

bool UpdateStrip::spinning() const { return spin_->isActive(); }

void UpdateStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncSpin();
}

void UpdateStrip::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    syncSpin();
}

void UpdateStrip::refresh() {
    // An empty persian_ function counts as not Persian.
    model_ = UpdateStripModel::make(manager_, persian_ && persian_(), compact_);
    setLayoutDirection(model_.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    setAccessibleName(QString::fromStdString(model_.label));
    detail_->setText(QString::fromStdString(model_.detail));
    // AlignAbsolute keeps AlignRight meaning the right edge, whatever the label's layout
    // direction.
    detail_->setAlignment(Qt::AlignAbsolute | Qt::AlignTop | (model_.rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    detail_->setVisible(!model_.detail.empty());
    QPalette palette = detail_->palette();
    palette.setColor(QPalette::WindowText, secondary(this->palette()));
    detail_->setPalette(palette);
    setCursor(model_.tapRetries ? Qt::PointingHandCursor : Qt::ArrowCursor);
    syncSpin();
    // The detail's height depends on its new text, so its geometry is set here; resizeEvent only
    // runs when the width changes.
    const Layout l = layout(width());
    detail_->setGeometry(l.detail);
    // Tells the parent layout that heightForWidth may now give another height.
    updateGeometry();
    update();
}

UpdateStrip::Layout UpdateStrip::layout(int width) const {
    Layout l;
    const bool rtl = model_.rightToLeft;
    const QFontMetrics label(labelFont());
    const QFontMetrics smallMetrics(numberFont());
    // Flips a rectangle across the width. In a 300-point strip, the mark at x 0, 14 wide, moves to
    // 300 − 13 − 1 = 286.
    auto mirrored = [&](QRect r) { return rtl ? QRect(width - r.right() - 1, r.y(), r.width(), r.height()) : r; };

    int versionWidth = model_.version.empty() ? 0 : smallMetrics.horizontalAdvance(QString::fromStdString(model_.version));
    const int labelX = markSize + spacing;
    // The label takes what the mark and the version leave, at least 10. For example, 320 wide with
    // a 40-point version gives 320 − 21 − 47 = 252.
    const int labelWidth = std::max(10, width - labelX - (versionWidth ? versionWidth + spacing : 0));
    l.labelLines = wrapped(QString::fromStdString(model_.label), labelFont(), labelWidth, model_.labelLines,
                           rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // Three label lines of 16-point spacing make a 48-point row; a single short line still gets
    // the mark's 14.
    const int rowHeight = std::max(markSize, static_cast<int>(l.labelLines.size()) * label.lineSpacing());
    l.mark = mirrored(QRect(0, (rowHeight - markSize) / 2, markSize, markSize));
    l.label = mirrored(QRect(labelX, 0, labelWidth, rowHeight));
    if (versionWidth) l.version = mirrored(QRect(width - versionWidth, 0, versionWidth, rowHeight));
    int y = rowHeight;
    if (model_.progress) {
        y += spacing;
        // The bar spans the whole width, so it needs no mirroring; its fill side is chosen when
        // painting.
        l.bar = QRect(0, y, width, barHeight);
        y += barHeight;
        if (!model_.bytes.empty()) {
            y += 3;
            l.bytes = mirrored(QRect(0, y, width, smallMetrics.height()));
            y += smallMetrics.height();
        }
    }
    if (!model_.detail.empty()) {
        y += spacing;
        // QLabel's heightForWidth measures the text set in refresh, so refresh must set the text
        // before it calls layout.
        const int h = detail_->heightForWidth(width);
        // The detail reserves at least one line of the small face.
        l.detail = QRect(0, y, width, std::max(h, smallMetrics.height()));
        y += l.detail.height();
    }
    l.height = y;
    return l;
}

// Hints are the heights the layout gives at 320 and at 120 points wide.
QSize UpdateStrip::sizeHint() const { return {320, heightForWidth(320)}; }
QSize UpdateStrip::minimumSizeHint() const { return {120, heightForWidth(120)}; }
int UpdateStrip::heightForWidth(int width) const { return layout(width).height; }

void UpdateStrip::resizeEvent(QResizeEvent*) { detail_->setGeometry(layout(width()).detail); }

void UpdateStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout l = layout(width());
    const QColor text = palette().color(QPalette::WindowText);
    QColor faded = text;
    faded.setAlphaF(0.55f);

    if (model_.mark == UpdateStripModel::Mark::spinner) {
        // Twelve spokes, the leading one darkest.
        const QPointF centre = QRectF(l.mark).center();
        for (int i = 0; i < 12; ++i) {
            QColor c = text;
            // Spoke spinStep_ − 1 gets alpha 0.9 and spoke spinStep_ gets 0.15. As spinStep_
            // grows, the dark spoke moves clockwise, 30° per index from the top. Each spoke runs
            // from 22% to 46% of the mark's size out from the centre.
            c.setAlphaF(0.15f + 0.75f * static_cast<float>((i + 12 - spinStep_) % 12) / 11.0f);
            p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
            const double angle = (360.0 / 12.0) * i * 3.14159265358979 / 180.0;
            const QPointF dir(std::sin(angle), -std::cos(angle));
            p.drawLine(centre + dir * (markSize * 0.22), centre + dir * (markSize * 0.46));
        }
    } else {
        const char* symbol =
            model_.mark == UpdateStripModel::Mark::retry ? "arrow.clockwise.circle" : "checkmark.circle";
        // The frame is placed for the language already; the symbol itself never mirrors.
        p.save();
        p.setLayoutDirection(Qt::LeftToRight);
        SymbolImages::paint(p, QRectF(l.mark), symbol, markSize, faded);
        p.restore();
    }

    p.setPen(text);
    const QFont labelFace = labelFont();
    p.setFont(labelFace);
    const QFontMetrics metrics(labelFace);
    const Qt::LayoutDirection direction = model_.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // Centres the lines in the label rectangle; this only moves them when the mark makes the row
    // taller than the lines.
    const int lineY = l.label.y() + (l.label.height() - static_cast<int>(l.labelLines.size()) * metrics.lineSpacing()) / 2;
    for (int i = 0; i < l.labelLines.size(); ++i) {
        const QRect line(l.label.x(), lineY + i * metrics.lineSpacing(), l.label.width(), metrics.lineSpacing());
        kit::drawLine(p, line, Qt::AlignVCenter | (model_.rightToLeft ? Qt::AlignRight : Qt::AlignLeft), l.labelLines[i],
                      direction);
    }

    const QFont small = numberFont();
    if (!l.version.isEmpty()) {
        p.setPen(secondary(palette()));
        p.setFont(small);
        kit::drawLine(p, l.version, Qt::AlignVCenter | Qt::AlignHCenter, QString::fromStdString(model_.version),
                      Qt::LeftToRight);
    }
    if (model_.progress) {
        QColor track = text;
        track.setAlphaF(0.12f);
        p.setPen(Qt::NoPen);
        p.setBrush(track);
        p.drawRoundedRect(QRectF(l.bar), barHeight / 2.0, barHeight / 2.0);
        QRectF filled(l.bar);
        // The fill is the bar's width times the percent: 300 points at 40% fill 120.
        filled.setWidth(l.bar.width() * model_.percent / 100.0);
        // The bar fills from the reading side.
        if (model_.rightToLeft) filled.moveRight(l.bar.right() + 1);
        p.setBrush(palette().color(QPalette::Highlight));
        // At 0% nothing is drawn over the track.
        if (filled.width() > 0) p.drawRoundedRect(filled, barHeight / 2.0, barHeight / 2.0);
        if (!l.bytes.isEmpty()) {
            p.setPen(secondary(palette()));
            p.setFont(small);
            // Byte counts are numbers in the system's format: always left to right.
            kit::drawLine(p, l.bytes, Qt::AlignVCenter | (model_.rightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                          QString::fromStdString(model_.bytes), Qt::LeftToRight);
        }
    }
}

// A label without Persian letters (the product and its version) keeps its ASCII digits.
QFont UpdateStrip::labelFont() const {
    return kit::isLatin(QString::fromStdString(model_.label)) ? kit::latinFont(font()) : font();
}

void UpdateStrip::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release inside the strip retries, so a press dragged off it does nothing.
    if (event->button() == Qt::LeftButton && model_.tapRetries && rect().contains(event->position().toPoint()))
        manager_.check(true);
    QWidget::mouseReleaseEvent(event);
}

// The detail is part of the tap area: a click on it retries, a drag over it only selects.
bool UpdateStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == detail_ && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // The press is kept in global coordinates, which stay valid even if the label scrolls or
        // moves between press and release.
        if (press->button() == Qt::LeftButton) pressedAt_ = press->globalPosition().toPoint();
    } else if (watched == detail_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        // A release counts as a click only after a recorded press and with less Manhattan movement
        // than the platform's drag distance; a longer movement is a selection.
        const bool click = pressedAt_ && (release->globalPosition().toPoint() - *pressedAt_).manhattanLength() <
                                             QApplication::startDragDistance();
        pressedAt_.reset();
        if (release->button() == Qt::LeftButton && click && model_.tapRetries) {
            // Clears the selection the click itself may have started before retrying.
            detail_->setSelection(0, 0);
            manager_.check(true);
        }
    }
    // The event is passed on and not consumed, so the label still handles its own selection.
    return QWidget::eventFilter(watched, event);
}

}  // namespace qv
