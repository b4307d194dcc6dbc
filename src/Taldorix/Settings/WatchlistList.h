#pragma once

// The General page's selected-rates list: one row per rate with its drag handle, badge, title
// and the up, down and remove buttons. Rows reorder by dragging a handle onto another row;
// only drags that began on this list are accepted (see settings::WatchlistDrop).

#include <string>
#include <vector>

#include <QWidget>

#include "WidgetCore/Language.h"

class QLabel;
class QMimeData;
class QToolButton;
class QVBoxLayout;

namespace qv {

struct SettingsContext;

namespace kit {
class SymbolView;
}

// The drag item type of the list's rows.
inline constexpr const char* watchlistMimeType = "application/x-ir.taldorix.watchlist-item";

class WatchlistRow : public QWidget {
    Q_OBJECT
public:
    WatchlistRow(SettingsContext& context, std::string id, QWidget* parent = nullptr);

    const std::string& id() const { return id_; }
    void refresh(std::size_t index, std::size_t count);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }
    QToolButton* removeButton() const { return remove_; }
    QWidget* handle() const { return handle_; }
    bool highlighted() const;

    // Whether a drag may land here: it carries the row type and came from inside this program.
    static bool ownDrag(const QMimeData* mime, const QObject* source);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    SettingsContext& context_;
    std::string id_;
    std::size_t index_ = 0;
    QWidget* handle_;
    QWidget* badge_;
    QLabel* title_;
    QToolButton* up_;
    QToolButton* down_;
    QToolButton* remove_;
};

class WatchlistList : public QWidget {
    Q_OBJECT
public:
    explicit WatchlistList(SettingsContext& context, QWidget* parent = nullptr);

    void load(const std::vector<std::string>& assets);
    const std::vector<WatchlistRow*>& rows() const { return rows_; }
    WatchlistRow* row(const std::string& id) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsContext& context_;
    QVBoxLayout* layout_;
    std::vector<std::string> shown_;
    Language shownLanguage_;
    std::vector<WatchlistRow*> rows_;
    std::vector<QWidget*> dividers_;
};

}  // namespace qv
