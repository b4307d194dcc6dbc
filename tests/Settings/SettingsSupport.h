#pragma once

// A Settings window over a store on fake layers in a temporary folder, with recorded immediate
// actions, and helpers to read the settings file back and to write screenshots.

#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "Store/StoreSupport.h"
#include "Taldorix/Settings/SettingsView.h"

namespace qv::settingstest {

struct Recorded {
    int closes = 0;
    std::vector<std::string> calls;
};

SettingsActions recording(Recorded& r);

// The settings file as the store wrote it (defaults when there is none).
Preferences savedFile(testsupport::StoreHarness& h);
bool fileExists(testsupport::StoreHarness& h);

// Lets queued work and deferred deletes run.
void settle();

// The view shown at the window's size, in the light or dark desktop look.
void present(QWidget& view, bool dark, QSize size = {1120, 700});
QImage capture(QWidget& widget);
// Writes "<name>.png" into the tests' output folder.
void shoot(QWidget& widget, const std::string& name);

}  // namespace qv::settingstest
