/*
 * Puts one RateCardModel on screen as a QWidget. show() places the widget on the card's frame
 * widened by margin on every side, keeps the model and asks to repaint only what changed.
 * paintEvent copies the image RateCardImage renders for the kept model. Pointer tests use the
 * card's rounded shape at (margin, margin), so the margin never counts as the card. Hover, open,
 * copy and share leave through the Hooks, and an empty hook is skipped.
 */
#include "Taldorix/Widget/RateCardView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "NativeWidgetsUI/Kit/SymbolImages.h"

namespace qv {

// Mouse tracking delivers moves without a pressed button, which hover reporting needs. Hover
// events stay off because hover comes from the card's shape in mouseMoveEvent.
RateCardView::RateCardView(Hooks hooks, QWidget* parent) : QWidget(parent), hooks_(std::move(hooks)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
}

void RateCardView::show(const RateCardModel& model, const QRectF& frame) {
    // Example: frame (10, 20, 100 × 60) with margin 4 gives (6, 16, 108 × 68), rounded outward to
    // whole pixels.
    const QRect area = frame.adjusted(-margin, -margin, margin, margin).toAlignedRect();
    if (geometry() != area) setGeometry(area);
    // The geometry is applied before the equality test, so a card that only moved still moves
    // without a repaint.
    if (model == model_) return;
    const bool textChanged = model.accessibleName != model_.accessibleName;
    // A shake alone changes only the pixels its badge covers, before and after.
    const QPointF origin(margin, margin);
    // The dirty region must be computed while model_ is still the old model, so badgeReach covers
    // the badge both before and after the change. It is widened by one pixel on every side; any
    // other change repaints the whole widget.
    const bool shakeOnly = model.scale == 1 && model_.scale == 1 &&
                           RateCardImage::still(model) == RateCardImage::still(model_);
    const QRect dirty = shakeOnly ? RateCardImage::badgeReach(model_, origin)
                                        .united(RateCardImage::badgeReach(model, origin))
                                        .toAlignedRect()
                                        .adjusted(-1, -1, 1, 1)
                                  : rect();
    model_ = model;
    setObjectName(QStringLiteral("rate-") + QString::fromStdString(model.id));
    // The accessible name is only set when it is empty or its text changed; the description is
    // compared with the widget's own.
    if (textChanged || accessibleName().isEmpty()) setAccessibleName(model.accessibleName);
    if (accessibleDescription() != model.accessibleDescription) setAccessibleDescription(model.accessibleDescription);
    setCursor(model.interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update(dirty);
}

// The shape sits in widget coordinates, offset by margin, with the model's size and radius.
bool RateCardView::inside(const QPointF& point) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(margin, margin), model_.size), model_.radius, model_.radius);
    return shape.contains(point);
}

// The hook fires only on a change, so it reports each entry and exit once.
void RateCardView::setInside(bool value) {
    if (inside_ == value) return;
    inside_ = value;
    if (hooks_.hover) hooks_.hover(model_.id, value);
}

void RateCardView::paintEvent(QPaintEvent*) {
    // Counts paints into the host's counter when one is given.
    if (hooks_.paints) ++*hooks_.paints;
    const QImage& card = image_.render(model_, size(), devicePixelRatioF(), QPointF(margin, margin));
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), card);
}

void RateCardView::mouseMoveEvent(QMouseEvent* event) {
    setInside(inside(event->position()));
    QWidget::mouseMoveEvent(event);
}

void RateCardView::leaveEvent(QEvent* event) {
    setInside(false);
    QWidget::leaveEvent(event);
}

void RateCardView::mousePressEvent(QMouseEvent* event) {
    // A press outside the shape, or with another button, is ignored so that it reaches the parent.
    pressed_ = event->button() == Qt::LeftButton && inside(event->position());
    if (!pressed_) event->ignore();
}

void RateCardView::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs both the press and the release inside the shape. pressed_ is cleared on every
    // release.
    const bool click = pressed_ && event->button() == Qt::LeftButton && inside(event->position());
    pressed_ = false;
    if (click && model_.interactive && hooks_.open) hooks_.open(model_.id);
}

QMenu* RateCardView::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    // Copy and History capture the id at menu creation. History checks interactive, and Share
    // reads model_, both when triggered.
    const std::string id = model_.id;
    QAction* copy = menu->addAction(model_.menu.copy);
    copy->setEnabled(model_.menu.copyEnabled);
    connect(copy, &QAction::triggered, this, [this, id] {
        if (hooks_.copy) hooks_.copy(id);
    });
    QAction* history = menu->addAction(model_.menu.history);
    history->setEnabled(model_.menu.historyEnabled);
    connect(history, &QAction::triggered, this, [this, id] {
        if (model_.interactive && hooks_.open) hooks_.open(id);
    });
    if (model_.menu.shareVisible) {
        QPixmap icon(32, 32);
        icon.fill(Qt::transparent);
        {
            QPainter p(&icon);
            SymbolImages::paint(p, QRectF(0, 0, 32, 32), "square.and.arrow.up", 28, palette().color(QPalette::Text));
        }
        QAction* share = menu->addAction(QIcon(icon), model_.menu.share);
        connect(share, &QAction::triggered, this, [this] {
            if (hooks_.share) hooks_.share(model_);
        });
    }
    return menu;
}

void RateCardView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu(this);
    // The menu deletes itself when closed, and popup does not block. The direction follows the
    // language of the labels.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setLayoutDirection(model_.menu.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    menu->popup(event->globalPos());
}

}  // namespace qv
