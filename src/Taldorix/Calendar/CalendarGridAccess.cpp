// The month grid for screen readers: the grid is one widget, so its 42 tiles are offered as
// children of its accessible interface, each a button named by its spoken label that selects
// its day when pressed.

#include <mutex>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include "Taldorix/Calendar/CalendarGrid.h"

namespace qv {
namespace {

// A tile's accessible face holds only the grid, through a QPointer, and an index. Every answer is
// read from the grid's current content, so it follows content changes. It reports invalid once the
// grid is destroyed or the index is past the tiles.
class TileAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TileAccessible(CalendarGrid* grid, int index) : grid_(grid), index_(index) {}

    bool isValid() const override { return grid_ && index_ < int(grid_->content().tiles.size()); }
    // A tile has no QObject of its own, so clients reach the grid through parent().
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    // With the factory installed, this query yields the grid's GridAccessible.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QString text(QAccessible::Text kind) const override {
        if (!isValid() || kind != QAccessible::Name) return {};
        return grid_->content().tiles[std::size_t(index_)].spoken;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect local = grid_->tileRect(index_).toAlignedRect();
        return QRect(grid_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        s.selected = isValid() && grid_->content().tiles[std::size_t(index_)].chosen;
        s.invisible = !grid_ || !grid_->isVisible();
        return s;
    }
    // Only the press action is offered; any other interface type gets nullptr.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    // Goes through pressTile, so a screen reader's press emits daySelected exactly as a left click
    // does.
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid()) grid_->pressTile(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<CalendarGrid> grid_;
    int index_;
};

class GridAccessible : public QAccessibleWidget {
public:
    explicit GridAccessible(CalendarGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Registered interfaces are owned by QAccessible; the grid's interface deletes its tiles by id
    // when it goes.
    ~GridAccessible() override {
        for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(grid()->content().tiles.size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // ids_ grows lazily and uses 0 for a tile not yet created. For example, child(5) on an
        // empty list resizes it to six zeros, then registers only index 5. It is mutable because
        // child() is const.
        if (ids_.size() <= std::size_t(index)) ids_.resize(std::size_t(index) + 1, 0);
        QAccessible::Id& id = ids_[std::size_t(index)];
        if (!id) id = QAccessible::registerAccessibleInterface(new TileAccessible(grid(), index));
        return QAccessible::accessibleInterface(id);
    }
    // Only tiles already created can match; others were never handed out.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < int(ids_.size()); ++i)
            if (ids_[std::size_t(i)] && QAccessible::accessibleInterface(ids_[std::size_t(i)]) == child) return i;
        return -1;
    }
    // Outside every tile, tileAt gives -1, which child rejects, so the answer is nullptr.
    QAccessibleInterface* childAt(int x, int y) const override {
        return child(grid()->tileAt(grid()->mapFromGlobal(QPoint(x, y))));
    }

private:
    CalendarGrid* grid() const { return static_cast<CalendarGrid*>(widget()); }
    mutable std::vector<QAccessible::Id> ids_;
};

// The static_cast relies on the class-name check, which matches only CalendarGrid.
QAccessibleInterface* gridFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("qv::CalendarGrid") && object && object->isWidgetType())
        return new GridAccessible(static_cast<CalendarGrid*>(object));
    return nullptr;
}

}  // namespace

// call_once installs the factory a single time, however many grids are built.
void CalendarGrid::installAccessibility() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(gridFactory); });
}

}  // namespace qv
