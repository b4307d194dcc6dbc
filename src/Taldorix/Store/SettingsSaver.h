#pragma once

// The settings as the user saves them: the settings file ("settings.json" in the application
// folder by default), read leniently at creation and written after validation by every save,
// normalised against the bundled catalog; the save's error message; and the login item that
// follows the startup setting, with its warning when it will not.

#include <QObject>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WidgetCore/Asset.h"
#include "WidgetCore/Language.h"

namespace qv {

class LoginStartup;
struct Preferences;

class SettingsSaver : public QObject {
    Q_OBJECT
public:
    // `catalog`: the bundled one, which the widgets and the next start know.
    SettingsSaver(std::filesystem::path url, std::vector<Asset> catalog, std::shared_ptr<LoginStartup> loginStartup,
                  QObject* parent = nullptr);
    ~SettingsSaver() override;

    // The settings to start with: `given`, else the file's (the defaults when it cannot be
    // read or is not a JSON object); migrated and normalised in memory only.
    Preferences initial(const Preferences* given) const;
    // Checks the edited settings' colours and limits, normalises them and writes them
    // (owner-only, atomically). The settings written; none when nothing was, with the reason
    // in `error`, worded in `language` (that of the settings in force).
    std::optional<Preferences> write(const Preferences& edited, Language language);

    const std::string& error() const { return error_; }
    void setError(std::string value);

    // Brings the login item in line with the startup setting; the warning when it will not.
    void synchronizeStartup(bool startup, bool explicitChange, Language language);
    const std::string& startupWarning() const { return startupWarning_; }

signals:
    void errorChanged();
    void startupWarningChanged();

private:
    std::filesystem::path url_;
    std::vector<Asset> catalog_;
    std::shared_ptr<LoginStartup> loginStartup_;
    std::string error_;
    std::string startupWarning_;
};

}  // namespace qv
