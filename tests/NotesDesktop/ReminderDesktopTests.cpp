// A due reminder on the desktop's notification service: it appears with its actions, the
// user's silence action stops the note and takes the reminder away, and later ticks send
// nothing more.

#include <gtest/gtest.h>

#include "Desktop/Desktop.h"
#include "Platform/FreedesktopNotifications.h"
#include "Store/StoreSupport.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/IranianCalendar.h"

namespace qv::testsupport {
namespace {

using test::Desktop;

// The real service, with every post and answer counted.
class CountingNotifications final : public Notifications {
public:
    FreedesktopNotifications real;
    int posts = 0;
    int answers = 0;

    void setCategories(std::vector<NotificationCategory> c) override { real.setCategories(std::move(c)); }
    void requestAuthorization() override { real.requestAuthorization(); }
    void post(const NotificationRequest& request, Done done) override {
        ++posts;
        real.post(request, [this, done = std::move(done)](bool delivered) {
            ++answers;
            if (done) done(delivered);
        });
    }
    std::vector<std::string> delivered() const override { return real.delivered(); }
    void remove(const std::vector<std::string>& ids) override { real.remove(ids); }
    void setResponseHandler(ResponseHandler handler) override { real.setResponseHandler(std::move(handler)); }
};

TEST(RemindersOnTheDesktop, TheSilenceActionStopsTheNoteAndNothingMoreIsSent) {
    auto* desktop = Desktop::current();
    ASSERT_NE(desktop, nullptr);
    StoreHarness h;

    CalendarNote note("n1", IranianCalendar::key(h.clock->now()), "Dentist <b>at</b> 9");
    note.hour = 0;
    note.minute = 0;
    note.repeatCount = 3;
    note.intervalMinutes = 5;
    note.notes = "Bring the card";
    CalendarNotes notes;
    notes.items = {note};
    notes.save(h.appFolder() / "reminders-v1.json");

    auto service = std::make_shared<CountingNotifications>();
    auto environment = h.environment();
    environment.notifications = service;
    AppStore::Options options;
    Preferences p;
    p.language = Language::english;
    p.prayerSound = false;
    options.preferences = std::make_shared<const Preferences>(p);
    AppStore store(std::move(environment), std::move(options));
    // As the application does: the silence action silences the note it names.
    std::vector<NotificationResponse> responses;
    service->setResponseHandler([&](const NotificationResponse& r) {
        responses.push_back(r);
        if (r.actionId == notification::silenceNoteAction) store.silenceNote(r.userInfo.at(notification::noteIdKey));
    });

    const Instant now = h.clock->now();
    store.calendarTick(now);
    ASSERT_EQ(service->posts, 1);
    ASSERT_TRUE(Desktop::waitUntil([&] { return service->answers == 1; }, 10000));
    ASSERT_EQ(service->delivered(), std::vector<std::string>{"n1-1"});
    EXPECT_EQ(store.calendarNotes().items[0].sent, 1);
    desktop->screenshot((std::filesystem::current_path() / "reminder-on-desktop.png").string());

    // The user opens the reminder's menu and picks "Stop reminders".
    const auto menu = desktop->run({"dunstctl", "context"});
    ASSERT_EQ(menu.exitCode, 0) << menu.err;
    ASSERT_TRUE(Desktop::waitUntil([&] { return !responses.empty(); }, 10000))
        << "no action came back from the notification service; the menu offered: "
        << slurp(std::filesystem::path(std::getenv("XDG_CONFIG_DIRS")) / "dunst" / "pick-silence.in");
    EXPECT_EQ(responses[0].actionId, notification::silenceNoteAction);
    EXPECT_EQ(responses[0].requestId, "n1-1");
    EXPECT_TRUE(store.calendarNotes().items[0].silent);
    EXPECT_TRUE(CalendarNotes::load(h.appFolder() / "reminders-v1.json").items[0].silent);
    EXPECT_TRUE(Desktop::waitUntil([&] { return service->delivered().empty(); }, 5000));

    // The next reminder's slot comes and goes: nothing is sent.
    for (int t = 1; t <= 400; ++t) store.calendarTick(now + t);
    Desktop::waitUntil([] { return false; }, 300);
    EXPECT_EQ(service->posts, 1);
    EXPECT_EQ(store.calendarNotes().items[0].sent, 1);
}

}  // namespace
}  // namespace qv::testsupport
