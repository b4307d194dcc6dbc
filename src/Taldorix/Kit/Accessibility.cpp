/*
 * Installs a Qt accessibility factory that changes what screen readers see of the kit's widgets. A
 * widget implementing PaintedItems gets an ItemsAccessible whose children are ItemAccessible
 * objects, one per painted item; these are created lazily, registered with QAccessible by id and
 * deleted with their parent. Windows marked as notifications and frames inside windows get changed
 * roles. orderFocusByLayout walks layouts depth first to chain tab order.
 */
#include "Taldorix/Kit/Accessibility.h"

#include <mutex>
#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <QWindow>

#include "Taldorix/Kit/OutsideText.h"

namespace qv::kit {

// Scans in index order, so where frames overlap the lowest index wins; an empty widget gives -1.
int PaintedItems::paintedItemAt(const QPoint& point) const {
    for (int i = 0; i < paintedItemCount(); ++i)
        if (paintedItem(i).frame.contains(point)) return i;
    return -1;
}

namespace {

// A dynamic_cast, because PaintedItems is a second base beside QWidget; it gives null for other
// widgets.
PaintedItems* itemsOf(QWidget* widget) { return dynamic_cast<PaintedItems*>(widget); }

// Set by markAsNotification, read by the factory.
constexpr const char* notificationMark = "qvAccessibleNotification";

// One painted item, identified only by owner and index, so every query reads the item afresh from
// the owner.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemAccessible(QWidget* owner, int index) : owner_(owner), index_(index) {}

    // Becomes invalid once the owner is destroyed or the item count falls to the index, instead of
    // reading out of range.
    bool isValid() const override { return owner_ && index_ < itemsOf(owner_)->paintedItemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override {
        if (!isValid()) return QAccessible::NoRole;
        switch (item().kind) {
        case PaintedItem::Kind::radioButton: return QAccessible::RadioButton;
        case PaintedItem::Kind::listItem: return QAccessible::ListItem;
        // Buttons fall through to the Button role below.
        case PaintedItem::Kind::button: break;
        }
        return QAccessible::Button;
    }
    QString text(QAccessible::Text kind) const override {
        if (!isValid()) return {};
        if (kind == QAccessible::Name) return item().name;
        if (kind == QAccessible::Description) return item().description;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect local = item().frame;
        // Only the top-left corner is mapped to the screen; the size stays as painted.
        return QRect(owner_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const PaintedItem it = item();
        s.focusable = owner_->focusPolicy() != Qt::NoFocus;
        // Focused only while the widget has focus and its keyboard item is this index.
        s.focused = owner_->hasFocus() && itemsOf(owner_)->focusedPaintedItem() == index_;
        s.checkable = it.kind == PaintedItem::Kind::radioButton;
        s.checked = s.checkable && it.checked;
        // Radio buttons are checkable but not selectable; the other kinds are the reverse.
        s.selectable = it.kind != PaintedItem::Kind::radioButton;
        s.selected = it.selected;
        s.disabled = !owner_->isEnabled();
        s.invisible = !owner_->isVisible();
        // Scrolled out of sight: there, but not showing.
        s.offscreen = !s.invisible && owner_->visibleRegion().intersected(it.frame).isEmpty();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Forwards the press only while the item still exists.
        if (action == pressAction() && isValid()) itemsOf(owner_)->pressPaintedItem(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    PaintedItem item() const { return itemsOf(owner_)->paintedItem(index_); }

    QPointer<QWidget> owner_;
    int index_;
};

class ItemsAccessible : public QAccessibleWidget {
public:
    // The role is taken once, from the kind at construction.
    ItemsAccessible(QWidget* widget, PaintedItems* items) : QAccessibleWidget(widget, roleOf(items)), items_(items) {}
    ~ItemsAccessible() override {
        // Frees every child registered so far, so no id outlives the widget's interface.
        for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return items_->paintedItemCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // The id vector grows on demand, with 0 marking an unregistered slot: child(3) on an empty
        // vector resizes it to 4, leaving slots 0 to 2 at 0.
        if (ids_.size() <= std::size_t(index)) ids_.resize(std::size_t(index) + 1, 0);
        QAccessible::Id& id = ids_[std::size_t(index)];
        // Each index is registered once and its interface reused afterwards.
        if (!id) id = QAccessible::registerAccessibleInterface(new ItemAccessible(widget(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Only children already created can be found; others give -1.
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] && QAccessible::accessibleInterface(ids_[i]) == child) return int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // A point over no item makes paintedItemAt return -1, and child then returns nullptr.
        return child(items_->paintedItemAt(widget()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface* focusChild() const override {
        const int focused = items_->focusedPaintedItem();
        // Without focus or a keyboard item, Qt's own focus lookup answers.
        if (widget()->hasFocus() && focused >= 0) return child(focused);
        return QAccessibleWidget::focusChild();
    }

private:
    static QAccessible::Role roleOf(const PaintedItems* items) {
        switch (items->paintedItemsKind()) {
        case PaintedItems::Kind::list: return QAccessible::List;
        case PaintedItems::Kind::table: return QAccessible::Table;
        case PaintedItems::Kind::grouping:
        case PaintedItems::Kind::radioGroup: break;
        }
        // Grouping and radio groups both end up as Grouping.
        return QAccessible::Grouping;
    }

    PaintedItems* items_;
    mutable std::vector<QAccessible::Id> ids_;
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    // nullptr leaves non-widgets to Qt's other factories.
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Checked first, so a painted-items widget keeps its own role even when marked as a
    // notification.
    if (PaintedItems* items = itemsOf(widget)) return new ItemsAccessible(widget, items);
    if (widget->isWindow() && widget->property(notificationMark).toBool())
        return new QAccessibleWidget(widget, QAccessible::Notification);
    // Qt gives a plain frame the role of a whole window; inside a window it only groups.
    if (className == QLatin1String("QFrame") && !widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    return nullptr;
}

// Declared ahead because the widget and layout walks call each other.
void collectStops(QLayout& layout, std::vector<QWidget*>& stops);

void collectStops(QWidget& widget, std::vector<QWidget*>& stops) {
    // Other windows keep their own tab chains and are not walked.
    if (widget.isWindow()) return;
    // A widget with a focus proxy is not a stop itself, but its layout is still walked.
    if ((widget.focusPolicy() & Qt::TabFocus) && !widget.focusProxy()) stops.push_back(&widget);
    if (QLayout* layout = widget.layout()) collectStops(*layout, stops);
    else if (auto* area = qobject_cast<QScrollArea*>(&widget); area && area->widget()) collectStops(*area->widget(), stops);
}

void collectStops(QLayout& layout, std::vector<QWidget*>& stops) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        // Spacer items, neither widget nor layout, are skipped.
        if (QWidget* widget = item->widget()) collectStops(*widget, stops);
        else if (QLayout* inner = item->layout()) collectStops(*inner, stops);
    }
}

}  // namespace

void orderFocusByLayout(QWidget& root, QWidget* before, QWidget* after) {
    std::vector<QWidget*> stops;
    if (QLayout* layout = root.layout()) collectStops(*layout, stops);
    QWidget* previous = before;
    for (QWidget* stop : stops) {
        // With before = B, stops X and Y, and after = A, the chain becomes B→X, X→Y, then Y→A
        // below.
        if (previous) QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
    // With no stops, before leads straight to after.
    if (previous && after) QWidget::setTabOrder(previous, after);
}

void installAccessibility() {
    static std::once_flag once;
    // call_once installs the factory once even when called from several threads.
    std::call_once(once, [] { QAccessible::installFactory(factory); });
}

void markAsNotification(QWidget& window) {
    // The mark only takes effect through the factory, so it is installed here.
    installAccessibility();
    window.setProperty(notificationMark, true);
}

void announceFocusedItem(QWidget& widget) {
    PaintedItems* items = itemsOf(&widget);
    if (!items || !QAccessible::isActive() || !widget.hasFocus()) return;
    const int index = items->focusedPaintedItem();
    QAccessibleInterface* owner = QAccessible::queryAccessibleInterface(&widget);
    // A keyboard item of -1 gives no child, so nothing is announced.
    QAccessibleInterface* item = owner ? owner->child(index) : nullptr;
    if (!item) return;
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    // Sent for any checkable item, with checked flagged as the changed state, so the reader speaks
    // whether it is checked.
    if (item->state().checkable) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent checked(item, changed);
        QAccessible::updateAccessibility(&checked);
    }
}

void setPlainToolTip(QWidget& widget, const QString& text) {
    widget.setToolTip(plainTooltip(text));
    widget.setAccessibleDescription(outsideText(text));
}

}  // namespace qv::kit
