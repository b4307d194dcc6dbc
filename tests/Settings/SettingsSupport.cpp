/*
 * Implements the Settings test helpers. recording turns each immediate window action into an entry
 * in a Recorded, and savedFile and fileExists read the store's settings.json. settle, present,
 * capture and shoot pump Qt's events and render widgets to images. SettingsViewTest builds an
 * English store over its rate list in SetUp, and open makes a view on a tab and shows it. TearDown
 * destroys the view and lets deferred deletes run before it clears the look override.
 */
#include "SettingsSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QUrl>

#include "Platform/Appearance.h"
#include "WidgetCore/Json.h"

namespace qv::settingstest {

// The lambdas capture r by reference, so r must outlive these actions and any view built from
// them.
SettingsActions recording(Recorded& r) {
    SettingsActions a;
    a.close = [&r] { ++r.closes; };
    a.calendarWidget = [&r](bool shown) { r.calls.push_back(shown ? "show calendar" : "hide calendar"); };
    a.resetPosition = [&r] { r.calls.push_back("reset position"); };
    a.openUrl = [&r](const QUrl& url) { r.calls.push_back("open " + url.toString().toStdString()); };
    // The home path has a space in it.
    a.home = "/home/test user";
    return a;
}

bool fileExists(testsupport::StoreHarness& h) { return std::filesystem::exists(h.appFolder() / "settings.json"); }

Preferences savedFile(testsupport::StoreHarness& h) {
    std::ifstream in(h.appFolder() / "settings.json");
    // A missing or unreadable file gives default Preferences instead of an error.
    if (!in) return Preferences();
    std::stringstream text;
    text << in.rdbuf();
    return Preferences::fromJson(json::parse(text.str()));
}

void settle() {
    // Three passes, since handling one batch of events can post further events or deletes for the
    // next pass.
    for (int i = 0; i < 3; ++i) {
        // processEvents by itself does not run deferred deletes here, so they are sent first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

void present(QWidget& view, bool dark, QSize size) {
    Appearance look;
    look.dark = dark;
    look.accent = QColor("#3478F6");
    Appearance::setOverride(look);
    view.resize(size);
    view.show();
    settle();
}

QImage capture(QWidget& widget) {
    // The image is twice the widget's size at a device pixel ratio of 2, so a 1120 by 700 view
    // becomes 2240 by 1400 pixels. It is filled with the window colour first so unpainted areas
    // are not transparent.
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image);
    return image;
}

void shoot(QWidget& widget, const std::string& name) {
    const std::filesystem::path folder(QUILLAVEN_SETTINGS_OUTPUT);
    // The output folder is created on each call if it does not exist yet.
    std::filesystem::create_directories(folder);
    capture(widget).save(QString::fromStdString((folder / (name + ".png")).string()));
}

void SettingsViewTest::SetUp() {
    // The default look override is in place before the store is made.
    Appearance::setOverride(Appearance{});
    Preferences p;
    p.language = Language::english;
    // assets_ comes from the subclass constructor, so each suite chooses its own starting rates.
    p.assets = assets_;
    h.make(p);
}

void SettingsViewTest::TearDown() {
    // The view goes first, so its destruction and the deferred deletes it posts finish before the
    // override is cleared.
    view.reset();
    settle();
    Appearance::setOverride(std::nullopt);
}

SettingsView& SettingsViewTest::open(SettingsTab tab) {
    // Assigning destroys any earlier view. Its actions record into this fixture's recorded, which
    // outlives the view.
    view = std::make_unique<SettingsView>(h.store(), recording(recorded), tab);
    present(*view, false);
    return *view;
}

}  // namespace qv::settingstest
