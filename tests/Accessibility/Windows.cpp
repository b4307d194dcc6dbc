/*
 * Builds each of the program's windows for accessibility tests, over a store made by a
 * StoreHarness with fixed preferences. The appearance and the widget font language are forced to
 * the chosen look and language for as long as a Windows object lives. open() constructs the
 * requested window, gives it a fallback title when it has none, shows it and waits for it to be
 * exposed. For the note editor, open() also presents a NoteEditor sheet over a calendar window,
 * and the returned Shown owns both. shoot() saves a picture through the test desktop when one is
 * running, and activate() raises a window and waits for it to become active.
 */
#include "Accessibility/Windows.h"

#include <QApplication>
#include <QTest>

#include <filesystem>

#include "Desktop/Desktop.h"

#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Calendar/CalendarView.h"
#include "Taldorix/Calendar/NoteEditor.h"
#include "Taldorix/Converter/ConverterWindow.h"
#include "Taldorix/History/HistoryModel.h"
#include "Taldorix/History/HistoryWindow.h"
#include "Taldorix/Kit/Sheet.h"
#include "Taldorix/Settings/SettingsView.h"
#include "WidgetCore/IranianCalendar.h"

namespace qv::accesstest {
namespace {

// A week of daily prices, answered at once.
QCoro::Task<std::vector<HistoryDay>> week(Instant now) {
    // Seven entries ending at now: entry i lies (i - 6) days away, so i = 0 is six days back and i
    // = 6 is today's key. Each price is 1,000,000 + 6000·i, plus 9000 on odd i, so i = 1 gives
    // 1,015,000 and i = 2 gives 1,012,000. The coroutine never suspends, so it finishes as soon as
    // it is awaited.
    std::vector<HistoryDay> days;
    for (int i = 0; i < 7; ++i)
        days.emplace_back(IranianCalendar::key(now + (i - 6) * 86400.0), 1'000'000 + 6000.0 * i + (i % 2) * 9000);
    co_return days;
}

}  // namespace

void shoot(QWidget& window, const std::string& name) {
    // QUILLAVEN_ACCESSIBILITY_OUTPUT comes from the build; create_directories does nothing when
    // the folder already exists.
    const std::filesystem::path folder = QUILLAVEN_ACCESSIBILITY_OUTPUT;
    std::filesystem::create_directories(folder);
    // Lets pending layout and paint events reach the window before the picture is taken.
    QApplication::processEvents();
    test::Desktop* desktop = test::Desktop::current();
    const std::string file = (folder / (name + ".png")).string();
    // With no test desktop, or when its screenshot fails, the widget renders itself through grab()
    // into the same file instead.
    if (!desktop || !desktop->screenshot(static_cast<test::WindowId>(window.winId()), file))
        window.grab().save(QString::fromStdString(file));
}

bool activate(QWidget& window) {
    window.raise();
    window.activateWindow();
    // Returns false when the window has not become QApplication's active window within waitUntil's
    // 10000 limit.
    return test::Desktop::waitUntil([&] { return QApplication::activeWindow() == &window; }, 10000);
}

// Both overrides are process-wide, and they are set before harness_.make so that the store and
// every window built afterwards see the chosen look and language.
Windows::Windows(Language language, bool dark) : language_(language) {
    Appearance look;
    look.dark = dark;
    Appearance::setOverride(look);
    WidgetFont::setLanguage(language);
    Preferences p;
    p.language = language;
    p.prayerSound = false;
    p.assets = {"usd-irt", "eur-irt", "gold-18k"};
    harness_.make(p);
}

// Puts the process-wide state back: no appearance override and Persian as the widget font
// language.
Windows::~Windows() {
    Appearance::setOverride(std::nullopt);
    WidgetFont::setLanguage(Language::persian);
}

Shown Windows::open(WindowKind kind, SettingsTab tab) {
    AppStore& s = store();
    Shown shown;
    switch (kind) {
    case WindowKind::settings:
        shown.owner = std::make_unique<SettingsView>(s, SettingsActions{}, tab);
        shown.owner->resize(1120, 700);
        break;
    case WindowKind::calendar:
    // The note editor needs a calendar window to sit on, so both kinds build the same window here;
    // the sheet is added after show().
    case WindowKind::noteEditor:
        shown.owner = makeCalendarWindow(s, s.now(), {});
        shown.owner->resize(960, 740);
        break;
    case WindowKind::converter:
        shown.owner = makeConverterWindow(s);
        shown.owner->resize(560, 720);
        break;
    case WindowKind::history: {
        const Instant now = s.now();
        // The fetcher ignores every argument and always answers with week(now). The clock lambda
        // pins the model to the same instant, so the week and the current time agree.
        auto model = std::make_unique<HistoryModel>(
            HistorySummary({}),
            [now](market::MarketAPI*, std::string, std::string, int, async::CancellationToken) { return week(now); },
            [now] { return now; });
        shown.owner = std::make_unique<HistoryWindow>(s, "usd-irt", std::move(model));
        shown.owner->resize(780, 680);
        break;
    }
    }
    // Indexed by the enumerator's value, so this list must keep the order of WindowKind's
    // enumerators.
    const char* names[] = {"settings", "calendar", "note editor", "converter", "history"};
    if (shown.owner->windowTitle().isEmpty()) shown.owner->setWindowTitle(QString::fromUtf8(names[int(kind)]));
    shown.owner->show();
    // The sheet is parented to the owner and presented only after the owner is shown; its note has
    // an empty title and an hour of 23.
    if (kind == WindowKind::noteEditor) {
        CalendarNote note("a11y-note", IranianCalendar::key(s.now()), "");
        note.hour = 23;
        auto editor = std::make_unique<NoteEditor>(s, note, shown.owner.get());
        if (editor->windowTitle().isEmpty()) editor->setWindowTitle(QString::fromUtf8(names[int(kind)]));
        editor->present();
        shown.sheet = std::move(editor);
    }
    // window() returns the sheet when there is one, so the title and the exposure wait refer to
    // the editor in the noteEditor case.
    QWidget* window = shown.window();
    // The accessible name is preferred, because that is what the accessibility bus reports; the
    // window title is the fallback.
    shown.title = window->accessibleName().isEmpty() ? window->windowTitle() : window->accessibleName();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(100);
    return shown;
}

}  // namespace qv::accesstest
