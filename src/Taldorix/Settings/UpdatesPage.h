#pragma once

// The Install & update page: the version, the installation folder (selectable, left to right)
// with a button that opens it, the login checkbox with the store's warning, a button that opens
// the desktop's autostart folder, the automatic-update picker, the update strip and the check
// button, which waits while a check runs. The folder buttons and the check act at once.

#include <filesystem>

#include "Taldorix/Settings/SettingsPage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace qv {

class UpdateStrip;

namespace settings {
class PickerRow;
}

class UpdatesPage : public SettingsPage {
    Q_OBJECT
public:
    UpdatesPage(SettingsContext& context, std::filesystem::path home, QWidget* parent = nullptr);

    void load(const Preferences& draft) override;

    // The folder the application installs itself into: "<home>/Applications/Taldorix".
    static std::filesystem::path installFolder(const std::filesystem::path& home);
    // The desktop's autostart folder: "$XDG_CONFIG_HOME/autostart".
    static std::filesystem::path autostartFolder(const std::filesystem::path& home);

    QLabel* header() const { return header_; }
    QLabel* path() const { return path_; }
    QPushButton* folderButton() const { return folder_; }
    QCheckBox* loginBox() const { return login_; }
    QLabel* warning() const { return warning_; }
    QPushButton* autostartButton() const { return autostart_; }
    settings::PickerRow* updatePicker() const { return auto_; }
    UpdateStrip* strip() const { return strip_; }
    QPushButton* checkButton() const { return check_; }

private:
    std::filesystem::path home_;
    QLabel* header_;
    QLabel* subtitle_;
    QLabel* path_;
    QPushButton* folder_;
    QCheckBox* login_;
    QLabel* warning_;
    QPushButton* autostart_;
    settings::PickerRow* auto_;
    QGroupBox* stripBox_;
    UpdateStrip* strip_;
    QPushButton* check_;
    QLabel* note_;
};

}  // namespace qv
