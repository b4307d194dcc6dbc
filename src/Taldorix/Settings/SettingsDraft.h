#pragma once

// The Settings window's working copy of the preferences and the view state its pages share.
// Pages change the copy only through edit(); every change is announced once, and the window
// redraws everything from the copy. Nothing here reaches the store until Save.

#include <filesystem>
#include <functional>
#include <string>

#include <QObject>
#include <QString>

#include "Taldorix/Settings/SettingsRules.h"
#include "Taldorix/Settings/SettingsTab.h"
#include "Taldorix/Texts/SettingsTexts.h"
#include "WidgetCore/Preferences.h"

class QUrl;

namespace qv {

class AppStore;
class NativeWidgetInstallation;

// What the window's immediate controls do to the application (the coordinator's operations
// in the program; recorders in tests).
struct SettingsActions {
    std::function<void()> close;                    // ends the window and this content
    std::function<void(bool shown)> calendarWidget;  // shows or hides the desktop calendar
    std::function<void()> resetPosition;            // forgets and re-places the panels
    std::function<void(const QUrl&)> openUrl;        // a folder in the file manager
    // The registration of our desktop widgets; none: the bundle has none to offer.
    NativeWidgetInstallation* systemWidgets = nullptr;
    std::filesystem::path home;  // the user's home folder (the installation lives under it)
};

struct SettingsViewState {
    SettingsTab tab = SettingsTab::widgets;
    bool assetPicker = false;
    bool cityPicker = false;
    settings::WatchlistDrop drop;
    std::string rateWidgetSize = "medium";
    std::string calendarWidgetSize = "large";
};

class SettingsDraft : public QObject {
    Q_OBJECT
public:
    explicit SettingsDraft(QObject* parent = nullptr) : QObject(parent) {}

    const Preferences& draft() const { return draft_; }
    Language language() const { return draft_.language; }
    // The text in the copy's language.
    QString t(Texts::Settings key) const { return Texts::qtext(draft_.language, key); }
    std::string text(Texts::Settings key) const { return Texts::text(draft_.language, key); }

    // Replaces the copy (opening, Save, Cancel).
    void reset(const Preferences& preferences);
    // Applies an edit to the copy; announces it when something changed.
    void edit(const std::function<void(Preferences&)>& change);

    SettingsViewState& view() { return view_; }
    const SettingsViewState& view() const { return view_; }
    // Announces a change of the view state.
    void viewChanged() { emit changed(); }

signals:
    void changed();

private:
    Preferences draft_;
    SettingsViewState view_;
};

// What every page is given.
struct SettingsContext {
    AppStore& store;
    SettingsDraft& draft;
    const SettingsActions& actions;
};

}  // namespace qv
