#pragma once

// The Price limits page: the threshold notification switches and, for each selected rate, its
// upper and lower limit. A field takes its text when the edit is committed (Return, leaving
// the field, or Save); text that is not a number keeps the old limit. The store judges the
// limits at Save.

#include <map>
#include <string>
#include <vector>

#include "Taldorix/Settings/SettingsPage.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace qv {

namespace settings {
class SwitchRow;
}

class LimitsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit LimitsPage(SettingsContext& context, QWidget* parent = nullptr);

    void load(const Preferences& draft) override;
    void commitEdits() override;

    settings::SwitchRow* alertsSwitch() const { return alerts_; }
    settings::SwitchRow* soundSwitch() const { return sound_; }
    QGroupBox* group(const std::string& id) const;
    QLineEdit* field(const std::string& id, bool above) const;

private:
    struct Group {
        std::string id;
        QGroupBox* box;
        QLabel* aboveTitle;
        QLabel* belowTitle;
        QLineEdit* above;
        QLineEdit* below;
    };

    void commit(const std::string& id, bool above, QLineEdit& field);

    settings::SwitchRow* alerts_;
    settings::SwitchRow* sound_;
    QVBoxLayout* groupsLayout_;
    std::vector<Group> groups_;
    std::vector<std::string> shown_;
    QLabel* note_;
};

}  // namespace qv
