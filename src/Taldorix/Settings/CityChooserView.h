#pragma once

// The prayer city chooser: a search over the city list and one row per match; choosing a row
// sets the copy's city and closes the chooser.

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace qv {

class SettingsDraft;
struct PrayerCity;

namespace settings {
class ChooserRow;
}

class CityChooserView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize size{360, 420};

    CityChooserView(SettingsDraft& draft, const std::vector<PrayerCity>& cities, std::function<void()> dismiss,
                    QWidget* parent = nullptr);

    QLineEdit* search() const { return search_; }
    QLabel* emptyText() const { return empty_; }
    settings::ChooserRow* row(const std::string& id) const;
    std::vector<settings::ChooserRow*> rows() const;

private:
    void rebuild();
    void refresh();

    SettingsDraft& draft_;
    const std::vector<PrayerCity>& cities_;
    std::function<void()> dismiss_;
    QLineEdit* search_;
    QLabel* empty_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    std::vector<std::pair<const PrayerCity*, settings::ChooserRow*>> rows_;
};

}  // namespace qv
