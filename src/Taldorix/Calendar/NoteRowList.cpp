/*
 * Shows calendar notes as a scrolling list of painted cards, one per NoteRow, each with a trash
 * button to the card's left. NoteRowModel holds the rows and language and answers only display and
 * accessibility roles; NoteRowDelegate lays out each card in `geometry`, paints it, and caches row
 * heights for one viewport width. NoteRowList replaces rows through `setRows`, moves delegate
 * geometry into viewport coordinates for hit tests, and turns clicks, keys, context menus and
 * tooltips into editRequested, openRequested and deleteRequested signals carrying note ids.
 * Changes of rows, width, font or palette clear the height cache before layout runs again.
 */
#include "Taldorix/Calendar/NoteRowList.h"

#include <cmath>

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "NativeWidgetsUI/Kit/SymbolImages.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Taldorix/Calendar/NoteStatusBadge.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/TextLine.h"
#include "Taldorix/Kit/PopupLook.h"
#include "Taldorix/Texts/CalendarWindowTexts.h"

namespace qv {
namespace {

using Texts::CalendarWindow;

// Padding surrounds the card's contents on every side; spacing separates its stacked parts.
constexpr double padding = 12;
constexpr double spacing = 7;
constexpr double stripeGap = 8;
constexpr double stripeWidth = 3;
constexpr double trashSize = 16;  // 12 pt
constexpr double iconSize = 13;   // 10 pt
constexpr double iconGap = 6;

struct Fonts {
    QFont title = kit::font(15, true);
    QFont small = kit::font(11);
};

// The title's lines (at most two, the second cut with "…") at the widget's resolution.
QStringList titleLines(const QString& title, const QFont& font, double width, const QPaintDevice& device) {
    QFont measured = font;
    // Converts points to the device's pixel size: 15 pt at 96 dpi becomes 15 × 96 / 72 = 20.
    measured.setPointSizeF(font.pointSizeF() * device.logicalDpiY() / 72.0);
    return Text::lines(Text::plain(title.toStdString()), measured, width, 2);
}

}  // namespace

class NoteRowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    std::vector<NoteRow> rows;
    Language language;

    // A flat list: only the invisible root has children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(rows.size())) return {};
        const NoteRow& row = rows[std::size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole: return row.title;
        case Qt::AccessibleTextRole: {
            // Screen readers hear the title, the status badge's text and, when present, the
            // reminder, joined by middle dots.
            QString spoken = row.title + QStringLiteral(" · ") + NoteBadge::of(row.note, language).text;
            if (row.reminder) spoken += QStringLiteral(" · ") + *row.reminder;
            return spoken;
        }
        case Qt::AccessibleDescriptionRole: return row.deleteLabel;
        default: return {};
        }
    }
    void reset(std::vector<NoteRow> next, Language nextLanguage) {
        // A full reset makes attached views drop every index and ask again for row count and
        // sizes.
        beginResetModel();
        rows = std::move(next);
        language = nextLanguage;
        endResetModel();
    }
};

class NoteRowDelegate : public QStyledItemDelegate {
public:
    NoteRowDelegate(NoteRowList& list, NoteRowModel& model) : QStyledItemDelegate(&list), list_(list), model_(model) {
        // The badge is never shown as a widget; paint renders this one instance into each row.
        badge_.hide();
    }

    void forget() { heights_.clear(); }

    // Lays out one card in row-local coordinates, top to bottom: title, badge, then the optional
    // reminder and icon line, each after `spacing`. Example: two title lines and a reminder give
    // content = 2 × lineSpacing + 7 + badgeHeight + 7 + small height, and a card content + 24
    // tall.
    NoteRowGeometry geometry(int index, double width) const {
        const NoteRow& row = model_.rows[std::size_t(index)];
        const Fonts fonts;
        const QFontMetricsF small(fonts.small, &list_);
        const QFontMetricsF title(fonts.title, &list_);
        NoteRowGeometry g;
        const double cardX = NoteRowList::buttonSize + 8;
        // Width left for text after the button column, both paddings and the stripe with its gap,
        // floored at 40 so a very narrow viewport still gets a column.
        const double columnWidth = std::max(40.0, width - cardX - 2 * padding - stripeGap - stripeWidth);
        // An empty title still reserves one line.
        const int lines = std::max<int>(1, int(titleLines(row.title, fonts.title, columnWidth, list_).size()));
        const double titleHeight = lines * title.lineSpacing();
        const double badgeHeight = std::ceil(small.height()) + 12;
        const double reminderHeight = row.reminder ? small.height() : 0;
        const double iconsHeight = row.link || row.place ? iconSize : 0;
        double content = titleHeight + spacing + badgeHeight;
        if (row.reminder) content += spacing + reminderHeight;
        if (iconsHeight > 0) content += spacing + iconsHeight;

        g.card = QRectF(cardX, 0, width - cardX, content + 2 * padding);
        // The trash button sits left of the card, centred on it vertically.
        g.deleteButton = QRectF(0, g.card.center().y() - NoteRowList::buttonSize / 2, NoteRowList::buttonSize,
                                NoteRowList::buttonSize);
        g.stripe = QRectF(g.card.right() - padding - stripeWidth, padding, stripeWidth, content);
        g.column = QRectF(g.card.left() + padding, padding, columnWidth, content);
        double y = padding;
        g.title = QRectF(g.column.left(), y, columnWidth, titleHeight);
        y += titleHeight + spacing;
        g.badge = QRectF(g.column.left(), y, columnWidth, badgeHeight);
        y += badgeHeight;
        if (row.reminder) {
            g.reminder = QRectF(g.column.left(), y + spacing, columnWidth, reminderHeight);
            y += spacing + reminderHeight;
        }
        if (iconsHeight > 0) g.icons = QRectF(g.column.left(), y + spacing, columnWidth, iconsHeight);
        // The gap below each card counts in the row's height, so rows never touch.
        g.height = g.card.height() + NoteRowList::rowGap;
        return g;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const int width = list_.viewport()->width();
        // A new viewport width changes title wrapping, so every cached height is discarded.
        if (width != width_) {
            heights_.clear();
            width_ = width;
        }
        // A different row count refills the cache with -1, meaning not yet measured; heights are
        // then computed lazily, one row at a time.
        if (heights_.size() != model_.rows.size()) heights_.assign(model_.rows.size(), -1);
        double& height = heights_[std::size_t(index.row())];
        if (height < 0) height = geometry(index.row(), width).height;
        return {width, int(std::ceil(height))};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const NoteRow& row = model_.rows[std::size_t(index.row())];
        const NoteRowGeometry g = geometry(index.row(), option.rect.width());
        // Right-to-left languages align text, badge and icons to the right edge, while the view
        // itself stays left to right, so the trash column remains on the left.
        const bool trailing = model_.language.rightToLeft();
        const Qt::Alignment side = Qt::AlignAbsolute | (trailing ? Qt::AlignRight : Qt::AlignLeft);
        const Fonts fonts;
        QPainter& p = *painter;
        p.save();
        p.translate(option.rect.topLeft());
        p.setRenderHint(QPainter::Antialiasing);

        p.save();
        // Notes that cannot be edited get a dimmed trash button; requestDelete refuses them as
        // well.
        if (!row.canEdit) p.setOpacity(0.35);
        SymbolImages::paint(p, g.deleteButton, "trash", trashSize, kit::negative(list_));
        p.restore();

        QPainterPath card;
        card.addRoundedRect(g.card, 12, 12);
        p.fillPath(card, row.fill);
        // The focus ring appears only on the focused index and only while the list itself has
        // focus.
        if ((option.state & QStyle::State_HasFocus) && list_.hasFocus()) {
            p.setPen(QPen(kit::accent(list_), 1.5));
            p.drawPath(card);
        }
        QPainterPath stripe;
        stripe.addRoundedRect(g.stripe, 1.5, 1.5);
        p.fillPath(stripe, row.tint);

        // The title as stored, never read as markup, in its own reading direction.
        p.setFont(fonts.title);
        p.setPen(kit::foreground(list_));
        const QFontMetricsF titleMetrics(fonts.title, &list_);
        double y = g.title.top();
        for (const QString& line : titleLines(row.title, fonts.title, g.title.width(), list_)) {
            // Each line takes its direction from its own text, so a Latin title in a Persian list
            // reads left to right; the direction is reset after the loop for the rest of the
            // drawing.
            p.setLayoutDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
            p.drawText(QRectF(g.title.left(), y, g.title.width(), titleMetrics.lineSpacing()),
                       side | Qt::AlignVCenter | Qt::TextSingleLine, line);
            y += titleMetrics.lineSpacing();
        }
        p.setLayoutDirection(Qt::LeftToRight);

        // A palette copied from the list resolves nothing of its own: mark every role as set.
        QPalette own = list_.palette();
        own.setResolveMask(~QPalette::ResolveMask(0));
        badge_.setPalette(own);
        badge_.setFont(fonts.small);
        badge_.setNote(row.note, model_.language);
        // Resized every row, since the note and font decide the size it needs.
        badge_.resize(badge_.sizeHint());
        const double badgeX = trailing ? g.badge.right() - badge_.width() : g.badge.left();
        badge_.render(&p, QPoint(int(std::round(badgeX)), int(std::round(g.badge.top()))), QRegion(),
                      QWidget::DrawChildren);

        if (row.reminder) {
            p.setFont(fonts.small);
            p.setPen(kit::secondary(list_));
            kit::drawLine(p, g.reminder, side | Qt::AlignVCenter, *row.reminder, list_);
        }
        if (!g.icons.isEmpty()) {
            std::vector<const char*> icons;
            if (row.link) icons.push_back("link");
            if (row.place) icons.push_back("mappin.and.ellipse");
            // With both icons the group is 2 × 13 + 6 = 32 wide, placed against the right edge in
            // right-to-left languages.
            const double total = double(icons.size()) * iconSize + double(icons.size() - 1) * iconGap;
            double x = trailing ? g.icons.right() - total : g.icons.left();
            for (const char* icon : icons) {
                SymbolImages::paint(p, QRectF(x, g.icons.top(), iconSize, iconSize), icon, iconSize, kit::secondary(list_));
                x += iconSize + iconGap;
            }
        }
        p.restore();
    }

private:
    NoteRowList& list_;
    NoteRowModel& model_;
    // One hidden badge shared by all paint calls; mutable because paint is const.
    mutable NoteStatusBadge badge_{CalendarNote(), Language::english};
    // Cached row heights for the width held in `width_`; -1 marks a row not yet measured.
    mutable std::vector<double> heights_;
    mutable int width_ = -1;
};

NoteRowList::NoteRowList(QWidget* parent)
    : QListView(parent), model_(new NoteRowModel(this)), delegate_(new NoteRowDelegate(*this, *model_)) {
    setModel(model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Rows differ in height, so each gets its own size hint.
    setUniformItemSizes(false);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setLayoutDirection(Qt::LeftToRight);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

NoteRowList::~NoteRowList() = default;

bool NoteRowList::setRows(std::vector<NoteRow> rows, Language language) {
    // The result tells the caller whether anything changed; identical rows and language leave the
    // view untouched.
    if (rows == model_->rows && language == model_->language) return false;
    // Cached heights belong to the old rows, so they go before the reset triggers new size
    // queries.
    delegate_->forget();
    model_->reset(std::move(rows), language);
    return true;
}

const std::vector<NoteRow>& NoteRowList::rows() const { return model_->rows; }

NoteRowGeometry NoteRowList::geometryOf(int row) const {
    NoteRowGeometry g = delegate_->geometry(row, viewport()->width());
    const QPointF origin = visualRect(model_->index(row)).topLeft();
    // Delegate rects are row-local; shifting by the row's visual rect gives the viewport
    // coordinates that mouse positions use. Absent parts stay empty.
    for (QRectF* r : {&g.deleteButton, &g.card, &g.column, &g.title, &g.badge, &g.reminder, &g.icons, &g.stripe})
        if (!r->isEmpty()) r->translate(origin);
    return g;
}

QMenu* NoteRowList::menuFor(int row) {
    if (row < 0 || row >= int(model_->rows.size())) return nullptr;
    const NoteRow& note = model_->rows[std::size_t(row)];
    const Language language = model_->language;
    // Parented to the list; contextMenuEvent marks it delete-on-close.
    auto* menu = new QMenu(this);
    // The window's look (the list keeps a palette of its own for its rows).
    kit::dressPopup(*menu, *window(), kit::direction(language));
    QAction* edit = menu->addAction(Texts::qtext(language, CalendarWindow::editNote));
    edit->setEnabled(note.canEdit);
    // The id is captured by value, so the action keeps naming the same note even if the rows are
    // replaced while the menu is open.
    connect(edit, &QAction::triggered, this, [this, id = note.note.id] { emit editRequested(id); });
    QAction* open = menu->addAction(Texts::qtext(language, CalendarWindow::openDetails));
    connect(open, &QAction::triggered, this, [this, id = note.note.id] { emit openRequested(id); });
    return menu;
}

void NoteRowList::requestDelete(int row) {
    // Out-of-range rows and notes that cannot be edited are ignored.
    if (row < 0 || row >= int(model_->rows.size()) || !model_->rows[std::size_t(row)].canEdit) return;
    emit deleteRequested(model_->rows[std::size_t(row)].note.id);
}

void NoteRowList::mouseReleaseEvent(QMouseEvent* event) {
    // The base handling runs first, so the current index is updated before the hit test.
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    const NoteRowGeometry g = geometryOf(index.row());
    // Copies: the signal may change the rows.
    if (g.deleteButton.contains(event->position())) return requestDelete(index.row());
    // A click in the gap between button and card opens nothing.
    if (g.card.contains(event->position())) {
        const std::string id = model_->rows[std::size_t(index.row())].note.id;
        emit openRequested(id);
    }
}

void NoteRowList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Return, Enter and Space open the current note; all other keys reach the base view for
        // navigation.
        case Qt::Key_Space: {
            const std::string id = model_->rows[std::size_t(current.row())].note.id;
            emit openRequested(id);
            return;
        }
        case Qt::Key_Delete:
        case Qt::Key_Backspace: return requestDelete(current.row());
        default: break;
        }
    }
    QListView::keyPressEvent(event);
}

void NoteRowList::contextMenuEvent(QContextMenuEvent* event) {
    // Mouse menus use the row under the cursor; keyboard menus use the current row and open at its
    // centre.
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid()) return;
    // A right-click outside the card, including on the trash button, shows no menu.
    if (event->reason() == QContextMenuEvent::Mouse && !geometryOf(index.row()).card.contains(event->pos())) return;
    QMenu* menu = menuFor(index.row());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                            : viewport()->mapToGlobal(visualRect(index).center()));
}

bool NoteRowList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        // Only the trash button has a tooltip, escaped so it shows as plain text; anywhere else an
        // open tooltip is hidden.
        if (index.isValid() && geometryOf(index.row()).deleteButton.contains(help->pos())) {
            QToolTip::showText(help->globalPos(),
                               Texts::qtext(model_->language, CalendarWindow::deleteNote).toHtmlEscaped(), viewport());
        } else {
            QToolTip::hideText();
        }
        // Consumed either way, so the base view never shows tooltips of its own.
        return true;
    }
    return QListView::viewportEvent(event);
}

void NoteRowList::resizeEvent(QResizeEvent* event) {
    // Cached heights are cleared before the base resize, and a fresh item layout is queued for the
    // new width.
    delegate_->forget();
    QListView::resizeEvent(event);
    scheduleDelayedItemsLayout();
}

void NoteRowList::changeEvent(QEvent* event) {
    // Font and palette changes can alter line heights and the badge, so the cache is dropped and
    // layout rerun.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        delegate_->forget();
        scheduleDelayedItemsLayout();
    }
    QListView::changeEvent(event);
}

}  // namespace qv
