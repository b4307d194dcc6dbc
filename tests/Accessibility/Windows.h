#pragma once

// The program's windows over a store on fake layers, shown on the test desktop one at a time,
// in the language asked for.

#include <memory>
#include <string>

#include <QString>
#include <QWidget>

#include "Store/StoreSupport.h"
#include "Taldorix/Settings/SettingsTab.h"

namespace qv::accesstest {

enum class WindowKind { settings, calendar, noteEditor, converter, history };

struct Shown {
    std::unique_ptr<QWidget> owner;   // the window, or the window a sheet belongs to
    std::unique_ptr<QWidget> sheet;   // the note editor
    QWidget* window() const { return sheet ? sheet.get() : owner.get(); }
    QString title;  // the window's name on the accessibility bus
};

class Windows {
public:
    explicit Windows(Language language, bool dark = false);
    ~Windows();

    // Opens the window (Settings on `tab`), shows it and waits until it is on screen.
    Shown open(WindowKind kind, SettingsTab tab = SettingsTab::watchlist);
    AppStore& store() { return harness_.store(); }
    Language language() const { return language_; }

private:
    testsupport::StoreHarness harness_;
    Language language_;
};

// Writes the window as the desktop shows it into "<name>.png" of this build's shots folder.
void shoot(QWidget& window, const std::string& name);

// Focus lands on a window of the test desktop only once it is active.
bool activate(QWidget& window);

}  // namespace qv::accesstest
