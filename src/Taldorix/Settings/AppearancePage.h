#pragma once

// The Appearance page: the look of the floating widget (glass, size, theme, three custom
// colours) and its window (opening at start, placement, dragging, reset of the position, all
// workspaces, the first rate on the tray icon). Only "Reset widget position" acts at once.

#include <vector>

#include "Taldorix/Settings/SettingsPage.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QAbstractButton;
class QLabel;
class QPushButton;

namespace qv {

class InlineColor;

namespace kit {
class SegmentedControl;
}

namespace settings {
class PickerRow;
class SwitchRow;
}

class AppearancePage : public SettingsPage {
    Q_OBJECT
public:
    explicit AppearancePage(SettingsContext& context, QWidget* parent = nullptr);

    void load(const Preferences& draft) override;

    settings::SwitchRow* glassSwitch() const { return glass_; }
    kit::SegmentedControl* sizeControl() const { return size_; }
    // One card per theme preset, in preset order.
    const std::vector<QAbstractButton*>& themeCards() const { return cards_; }
    InlineColor* colorRow(int index) const { return colors_[index]; }
    QCheckBox* launchBox() const { return launch_; }
    settings::PickerRow* placementPicker() const { return placement_; }
    settings::SwitchRow* dragSwitch() const { return drag_; }
    QPushButton* resetButton() const { return reset_; }
    QCheckBox* workspacesBox() const { return workspaces_; }
    QCheckBox* trayBox() const { return tray_; }

private:
    settings::SwitchRow* glass_;
    QLabel* glassNote_;
    QLabel* sizeTitle_;
    kit::SegmentedControl* size_;
    QGridLayout* grid_;
    std::vector<QAbstractButton*> cards_;
    QGroupBox* colorBox_;
    InlineColor* colors_[3];
    QLabel* heading_;
    QCheckBox* launch_;
    settings::PickerRow* placement_;
    settings::SwitchRow* drag_;
    QLabel* dragNote_;
    QPushButton* reset_;
    QCheckBox* workspaces_;
    QCheckBox* tray_;
};

}  // namespace qv
