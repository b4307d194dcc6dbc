/*
 * Shows the watchlist as a rounded panel of rows, one per asset id, separated by inset dividers.
 * WatchlistList::load rebuilds rows only when the ids or the language change, then refreshes every
 * row with its index and the row count so titles and buttons follow. The up, down and remove
 * buttons change the draft through draft.edit. Dragging goes through the drop state shared in the
 * draft's view: the handle starts it, rows validate and mark the target on enter, and the target
 * row performs the move on a copy of the asset list and writes it back.
 */
#include "Taldorix/Settings/WatchlistList.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "NativeWidgetsUI/Kit/AssetBadge.h"
#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/Appearance.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Settings/SettingsDraft.h"
#include "Taldorix/Store/AppStore.h"

namespace qv {
namespace {

// The handle starts a drag of its row; the list's own drop handling does the rest.
class DragHandle : public QWidget {
public:
    DragHandle(SettingsContext& context, std::string id, QWidget* parent)
        : QWidget(parent), context_(context), id_(std::move(id)) {
        setFixedSize(24, 26);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    // Centres a 16-point symbol; in the 24 by 26 box it lands at (4, 5).
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double size = 16;
        p.drawPixmap(QPointF((width() - size) / 2, (height() - size) / 2),
                     kit::symbolPixmap("line.3.horizontal", size, kit::accent(*this), devicePixelRatioF()));
    }
    // Only a left press arms a drag; its point is kept until the pointer moves far enough.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) pressed_ = event->position().toPoint();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || !pressed_) return;
        // Moves shorter than the platform drag distance, by Manhattan length, start nothing: with
        // a distance of 10, an offset of (4, 5) is ignored and (6, 5) starts the drag.
        if ((event->position().toPoint() - *pressed_).manhattanLength() < QApplication::startDragDistance()) return;
        // Cleared first so one press starts at most one drag while more move events arrive.
        pressed_.reset();
        // The drop state learns the dragged id before the drag runs, so rows can use it on enter
        // and drop.
        context_.draft.view().drop.start(id_);
        auto* mime = new QMimeData;
        mime->setData(watchlistMimeType, QByteArray::fromStdString(id_));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // The drag image is a snapshot of the whole row, the handle's parent.
        if (QWidget* row = parentWidget()) drag->setPixmap(row->grab());
        // Runs its own event loop until the drop lands or is cancelled; the rows' drag handlers
        // run inside it.
        drag->exec(Qt::MoveAction);
    }
    void mouseReleaseEvent(QMouseEvent*) override { pressed_.reset(); }

private:
    SettingsContext& context_;
    std::string id_;
    std::optional<QPoint> pressed_;
};

// Paints the still badge from a Palette built from the current draft and the system's dark
// setting, so it follows unsaved changes.
class BadgeView : public QWidget {
public:
    BadgeView(SettingsContext& context, std::string id, QWidget* parent)
        : QWidget(parent), context_(context), id_(std::move(id)) {
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Palette palette(context_.draft.draft(), Appearance::current().dark);
        AssetBadge(id_, palette, BadgeMotion::still).paint(p, QRectF(rect()));
    }

private:
    SettingsContext& context_;
    std::string id_;
};

// Flat buttons that still take keyboard focus; icon, tooltip and enabled state come from
// WatchlistRow::refresh.
QToolButton* symbolButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

WatchlistRow::WatchlistRow(SettingsContext& context, std::string id, QWidget* parent)
    : QWidget(parent), context_(context), id_(std::move(id)) {
    setObjectName(QString::fromStdString("watch-" + id_));
    setAcceptDrops(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(13, 13, 13, 13);
    handle_ = new DragHandle(context_, id_, this);
    badge_ = new BadgeView(context_, id_, this);
    title_ = settings::label(this, 13, true);
    up_ = symbolButton(this);
    down_ = symbolButton(this);
    remove_ = symbolButton(this);
    row->addWidget(handle_);
    row->addWidget(badge_);
    row->addWidget(title_);
    row->addStretch(1);
    row->addWidget(up_);
    row->addWidget(down_);
    row->addWidget(remove_);
    connect(up_, &QToolButton::clicked, this, [this] {
        // The index from the last refresh is copied before the edit, so the move does not read a
        // member of a row the edit may replace.
        const std::size_t at = index_;
        context_.draft.edit([&](Preferences& p) { settings::moveRate(p, at, -1); });
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        const std::size_t at = index_;
        context_.draft.edit([&](Preferences& p) { settings::moveRate(p, at, +1); });
    });
    connect(remove_, &QToolButton::clicked, this, [this] {
        // Removal goes by id, not position, with the id copied for the same reason.
        const std::string id = id_;
        context_.draft.edit([&](Preferences& p) { settings::removeRate(p, id); });
    });
}

// The target id lives in the shared drop state, so at most one row matches at a time.
bool WatchlistRow::highlighted() const { return context_.draft.view().drop.dropTarget == id_; }

void WatchlistRow::refresh(std::size_t index, std::size_t count) {
    index_ = index;
    const Language language = context_.draft.language();
    const QString title =
        QString::fromStdString(settings::assetTitle(context_.store.catalog(), id_, language));
    settings::setText(*title_, title);
    setAccessibleName(title);
    // Which buttons are enabled is decided by settings::rowButtons from position and count.
    const settings::RowButtons buttons = settings::rowButtons(index, count);
    const QColor accent = kit::accent(*this);
    QColor red = kit::negative(*this);
    red.setAlphaF(0.7);
    struct Button {
        QToolButton* view;
        const char* symbol;
        Texts::Settings help;
        bool enabled;
        QColor color;
    };
    for (const Button& b : {Button{up_, "chevron.up", Texts::Settings::moveUp, buttons.up, accent},
                            Button{down_, "chevron.down", Texts::Settings::moveDown, buttons.down, accent},
                            Button{remove_, "minus.circle.fill", Texts::Settings::removeRate, buttons.remove,
                                   buttons.remove ? red : kit::secondary(*this)}}) {
        b.view->setIcon(kit::symbolIcon(b.symbol, 16, b.color));
        const QString help = context_.draft.t(b.help);
        b.view->setToolTip(help);
        // Screen readers hear the action, a colon and the row title.
        b.view->setAccessibleName(help + QStringLiteral(": ") + title);
        b.view->setEnabled(b.enabled);
    }
    handle_->setToolTip(context_.draft.t(Texts::Settings::dragHandle));
    handle_->update();
    badge_->update();
    // Repaints handle, badge and row so colour and highlight changes show even when no text
    // changed.
    update();
}

void WatchlistRow::paintEvent(QPaintEvent*) {
    // Rows are otherwise transparent; only the drop target paints a fill, the accent at 14 % with
    // radius 14.
    if (!highlighted()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = kit::accent(*this);
    fill.setAlphaF(0.14);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    p.fillPath(shape, fill);
}

bool WatchlistRow::ownDrag(const QMimeData* mime, const QObject* source) {
    // A drag from another program has no source object in this one.
    return mime && source && mime->hasFormat(watchlistMimeType);
}

void WatchlistRow::dragEnterEvent(QDragEnterEvent* event) {
    auto& drop = context_.draft.view().drop;
    const bool own = ownDrag(event->mimeData(), event->source());
    // A drag refused by validate is ignored, so this row shows no drop cursor.
    if (!drop.validate(own)) {
        event->ignore();
        return;
    }
    // Marks this row as the target; viewChanged lets the rows repaint their highlight.
    drop.enter(id_, own);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    context_.draft.viewChanged();
}

// Accepted on every move without checks, since dragEnterEvent already refused drags that may not
// land.
void WatchlistRow::dragMoveEvent(QDragMoveEvent* event) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void WatchlistRow::dragLeaveEvent(QDragLeaveEvent*) {
    // Clears the target for this row when the pointer leaves it.
    context_.draft.view().drop.exit(id_);
    context_.draft.viewChanged();
}

void WatchlistRow::dropEvent(QDropEvent* event) {
    auto& drop = context_.draft.view().drop;
    const bool own = ownDrag(event->mimeData(), event->source());
    // The move is worked on a copy; perform reorders it and reports whether anything moved.
    std::vector<std::string> assets = context_.draft.draft().assets;
    const bool moved = drop.perform(id_, own, assets);
    if (moved) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    // The rows may be rebuilt by this edit; they go away later, not under this handler.
    context_.draft.edit([&](Preferences& p) { p.assets = assets; });
    // Announced after the edit so rows redraw from the drop state that perform left.
    context_.draft.viewChanged();
}

WatchlistList::WatchlistList(SettingsContext& context, QWidget* parent)
    : QWidget(parent), context_(context), layout_(new QVBoxLayout(this)) {
    setObjectName("selected-rates");
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

WatchlistRow* WatchlistList::row(const std::string& id) const {
    for (WatchlistRow* r : rows_)
        if (r->id() == id) return r;
    return nullptr;
}

void WatchlistList::load(const std::vector<std::string>& assets) {
    const Language language = context_.draft.language();
    // Rebuild when the ids differ in content or order, when there are no rows, or when the
    // language changed; otherwise rows are kept and only refreshed.
    if (assets != shown_ || rows_.empty() || language != shownLanguage_) {
        for (QWidget* old : rows_) {
            layout_->removeWidget(old);
            // Hidden at once because deleteLater frees the widget only back in the event loop.
            old->hide();
            old->deleteLater();
        }
        for (QWidget* old : dividers_) {
            layout_->removeWidget(old);
            old->deleteLater();
        }
        rows_.clear();
        dividers_.clear();
        for (std::size_t i = 0; i < assets.size(); ++i) {
            auto* r = new WatchlistRow(context_, assets[i], this);
            layout_->addWidget(r);
            rows_.push_back(r);
            // Dividers go only between rows: 3 ids give 3 rows and 2 dividers, each inset 13
            // points at both sides.
            if (i + 1 < assets.size()) {
                auto* holder = new QWidget(this);
                auto* inset = new QHBoxLayout(holder);
                inset->setContentsMargins(13, 0, 13, 0);
                inset->addWidget(settings::divider(holder));
                layout_->addWidget(holder);
                dividers_.push_back(holder);
            }
        }
        shown_ = assets;
        shownLanguage_ = language;
    }
    // Runs on every load, rebuilt or not, so indices and buttons match the current order.
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->refresh(i, rows_.size());
    update();
}

// The panel behind the rows: the foreground colour at 3.5 %, radius 14.
void WatchlistList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = kit::foreground(*this);
    fill.setAlphaF(0.035);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    p.fillPath(shape, fill);
}

}  // namespace qv
