#pragma once

// A Settings window over a store on fake layers in a temporary folder, with recorded immediate
// actions, and helpers to read the settings file back and to write screenshots.

#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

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

// A Settings window in English over a store watching `assets`, opened on a page by each test.
class SettingsViewTest : public testing::Test {
protected:
    explicit SettingsViewTest(std::vector<std::string> assets) : assets_(std::move(assets)) {}
    void SetUp() override;
    void TearDown() override;
    SettingsView& open(SettingsTab tab);
    template <typename Page>
    Page& page() {
        auto* p = dynamic_cast<Page*>(view->page());
        EXPECT_NE(p, nullptr);
        return *p;
    }

    testsupport::StoreHarness h;
    Recorded recorded;
    std::unique_ptr<SettingsView> view;

private:
    std::vector<std::string> assets_;
};

}  // namespace qv::settingstest
