#pragma once

// The rate chooser shown by "Add a rate": a search over the built-in catalog and one row per
// match that adds or removes the rate in the copy, keeping 1 to 6 rates. It stays open after
// each toggle; Close and Escape dismiss it.

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qv {

class NativeEmptyState;
class SettingsDraft;
class AppStore;
struct Asset;

namespace settings {
class ChooserRow;
}

class AssetChooserView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize size{340, 380};

    AssetChooserView(AppStore& store, SettingsDraft& draft, const std::vector<Asset>& catalog,
                     std::function<void()> dismiss, QWidget* parent = nullptr);

    QLineEdit* search() const { return search_; }
    QLabel* counter() const { return counter_; }
    QPushButton* closeButton() const { return close_; }
    NativeEmptyState* emptyState() const { return empty_; }
    settings::ChooserRow* row(const std::string& id) const;
    std::vector<settings::ChooserRow*> rows() const;

private:
    void rebuild();
    void refresh();

    AppStore& store_;
    SettingsDraft& draft_;
    const std::vector<Asset>& catalog_;
    std::function<void()> dismiss_;
    QLabel* title_;
    QLabel* counter_;
    QPushButton* close_;
    QLineEdit* search_;
    NativeEmptyState* empty_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    std::vector<std::pair<std::string, settings::ChooserRow*>> rows_;
};

}  // namespace qv
