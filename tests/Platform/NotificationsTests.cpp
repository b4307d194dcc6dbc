/*
 * Tests FreedesktopNotifications against a fake notification server exported on a private D-Bus
 * daemon, and checks FakeNotifications on its own. The fixture registers the fake server under the
 * service name on one connection and builds the client on another. The client has one category
 * whose action titles feed Notify's action list, and a handler that collects responses. A post is
 * asynchronous: the client asks for capabilities, then calls Notify, then answers the post's
 * callback, so each test waits on the event loop. Further tests cover time-outs, markup escaping,
 * signals from non-owners, closing and replacing by server id, and a change of service owner.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "Support/Fakes/FakeNotifications.h"
#include "Platform/FreedesktopNotifications.h"
#include "Platform/PrivateBus.h"

namespace qv {
namespace {

// A notification service as the desktop runs it, with just enough behaviour to be checked.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One recorded Notify call; the icon and expiry arguments are not kept.
    struct Notify {
        QString app;
        uint replaces = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    // What GetCapabilities reports; tests change it before a client first asks, to switch actions
    // and body markup on or off.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    std::vector<Notify> notifies;
    std::vector<uint> closes;
    // Notify hands out new ids counting up from here, so the first three new notifications in a
    // fixture get 40, 41 and 42.
    uint nextId = 40;
    bool mute = false;  // takes calls and never answers them

public slots:
    QStringList GetCapabilities() {
        // setDelayedReply leaves the call unanswered after the slot returns, so the client only
        // ever sees its own time-out.
        if (mute) setDelayedReply(true);
        return capabilities;
    }
    uint Notify(const QString& app, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int) {
        if (mute) {
            setDelayedReply(true);
            return 0;
        }
        notifies.push_back({app, replaces, summary, body, actions, hints});
        // A nonzero replaces id is returned as the id; only a new notification takes the next id.
        return replaces ? replaces : nextId++;
    }
    void CloseNotification(uint id) { closes.push_back(id); }
};

// Sends a notification signal from whichever connection is given, so a test can speak as the
// service owner or as any other bus client.
void emitSignal(const QString& connection, const char* member, const QVariantList& args) {
    auto message = QDBusMessage::createSignal(QString::fromLatin1(FreedesktopNotifications::objectPath),
                                              QString::fromLatin1(FreedesktopNotifications::interfaceName),
                                              QString::fromLatin1(member));
    message.setArguments(args);
    QDBusConnection(connection).send(message);
}

class NotificationsOnBus : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, and the test body is then skipped as well.
        if (!bus.running()) GTEST_SKIP() << "dbus-daemon could not be started";
        serverConnection = bus.connect("server");
        startServer(serverConnection);
        clientConnection = bus.connect("client");
        client = std::make_unique<FreedesktopNotifications>(clientConnection,
                                                            FreedesktopNotifications::Options{"Quillaven", "ir.taldorix.Taldorix", ""});
        // The note category gives the silence action a title; Notify's action list carries it as
        // an id-title pair after the default action.
        client->setCategories({{notification::noteCategory, {{notification::silenceNoteAction, "عدم یادآوری"}}}});
        client->setResponseHandler([this](const NotificationResponse& r) { responses.push_back(r); });
    }

    void startServer(const QString& connection) {
        QDBusConnection c(connection);
        ASSERT_TRUE(c.registerObject(QString::fromLatin1(FreedesktopNotifications::objectPath), &server,
                                     QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(c.registerService(QString::fromLatin1(FreedesktopNotifications::serviceName)));
    }

    // Posts and waits for the answer.
    bool post(const NotificationRequest& request) {
        // The callback must not run inside post; an answer that is already set when post returns
        // is flagged as a failure.
        std::optional<bool> answer;
        client->post(request, [&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer.has_value()) << "answered from inside post";
        EXPECT_TRUE(test::waitFor([&] { return answer.has_value(); }));
        // value_or(false) turns a wait that timed out into a failed post.
        return answer.value_or(false);
    }

    // bus is declared first, so it is destroyed last, after client and server; its destructor is
    // where the connections are closed.
    test::PrivateBus bus;
    QString serverConnection;
    QString clientConnection;
    FakeNotificationServer server;
    std::unique_ptr<FreedesktopNotifications> client;
    std::vector<NotificationResponse> responses;
};

// A note reminder whose user info holds its note id, which comes back in responses; threshold has
// no category, so it gets only the default action.
const NotificationRequest reminder{"note-1-1", "یادآوری · Dentist", "Bring the card\nاعلان ۱ / ۳",
                                   notification::noteCategory, {{notification::noteIdKey, "note-1"}}};
const NotificationRequest threshold{"A1B2", "US Dollar", "Price crossed your threshold: 71,000", "", {}};

TEST_F(NotificationsOnBus, PostsWithTheCategoryActionsAndNoSound) {
    ASSERT_TRUE(post(reminder));
    ASSERT_TRUE(post(threshold));
    ASSERT_EQ(server.notifies.size(), 2u);
    const auto& first = server.notifies[0];
    EXPECT_EQ(first.app, "Quillaven");
    EXPECT_EQ(first.replaces, 0u);
    EXPECT_EQ(first.summary.toStdString(), reminder.title);
    EXPECT_EQ(first.body.toStdString(), reminder.body);
    // The default action comes first with an empty title when the category gives none, followed by
    // the category's actions as id-title pairs.
    EXPECT_EQ(first.actions, (QStringList{"default", "", "SILENCE_NOTE", QString::fromUtf8("عدم یادآوری")}));
    // The post asks the service for no sound and names the desktop entry taken from Options.
    EXPECT_EQ(first.hints.value("suppress-sound").toBool(), true);
    EXPECT_EQ(first.hints.value("desktop-entry").toString(), "ir.taldorix.Taldorix");
    EXPECT_EQ(server.notifies[1].actions, (QStringList{"default", ""}));
    // delivered lists request ids in posting order once the service has accepted them.
    EXPECT_EQ(client->delivered(), (std::vector<std::string>{"note-1-1", "A1B2"}));
}

TEST_F(NotificationsOnBus, TheCategoryCanTitleTheDefaultAction) {
    client->setCategories({{notification::noteCategory,
                            {{notification::defaultAction, "Show note"}, {notification::silenceNoteAction, "Stop reminders"}}}});
    ASSERT_TRUE(post(reminder));
    EXPECT_EQ(server.notifies.at(0).actions, (QStringList{"default", "Show note", "SILENCE_NOTE", "Stop reminders"}));
}

// A service that takes calls and never answers them: each post fails at the time-out, and
// the next post is tried afresh once it answers again.
TEST_F(NotificationsOnBus, ACallNeverAnsweredFailsAtItsTimeOut) {
    // A short call time-out keeps each unanswered call well within the 3000 ms waits below.
    FreedesktopNotifications::Options options;
    options.callTimeoutMs = 300;
    // With resolvedFirst false, the muted call is GetCapabilities itself; with true, a first post
    // has already fetched capabilities, so the muted call is Notify.
    for (bool resolvedFirst : {false, true}) {
        SCOPED_TRACE(resolvedFirst ? "Notify unanswered" : "GetCapabilities unanswered");
        // A new client each round, so capabilities are asked for afresh each time.
        FreedesktopNotifications quick(clientConnection, options);
        server.mute = false;
        server.notifies.clear();
        if (resolvedFirst) {
            std::optional<bool> first;
            quick.post(threshold, [&](bool ok) { first = ok; });
            ASSERT_TRUE(test::waitFor([&] { return first.has_value(); }));
        }
        server.mute = true;
        std::optional<bool> answer;
        quick.post(reminder, [&](bool ok) { answer = ok; });
        ASSERT_TRUE(test::waitFor([&] { return answer.has_value(); }, 3000));
        EXPECT_FALSE(*answer);
        // The failed post adds nothing to delivered; in the second round only the earlier
        // threshold post is there.
        EXPECT_EQ(quick.delivered().size(), resolvedFirst ? 1u : 0u);

        server.mute = false;
        answer.reset();
        quick.post(reminder, [&](bool ok) { answer = ok; });
        ASSERT_TRUE(test::waitFor([&] { return answer.has_value(); }, 3000));
        EXPECT_TRUE(*answer);
    }
}

TEST_F(NotificationsOnBus, ActionsAreLeftOutWhenTheServiceHasNone) {
    server.capabilities = {QStringLiteral("body")};
    ASSERT_TRUE(post(reminder));
    // Without the actions capability the list is empty, and even the default action is left out.
    EXPECT_TRUE(server.notifies.at(0).actions.isEmpty());
}

TEST_F(NotificationsOnBus, MarkupIsEscapedOnlyForAServiceThatRendersIt) {
    struct Case {
        bool markup;
        std::string body;
        std::string sent;
    };
    // Escaping covers the ampersand and both angle brackets, and non-ASCII text passes unchanged;
    // without body-markup the body is sent as is.
    const Case cases[] = {
        {true, "Tom & Jerry <b>x</b> > 5", "Tom &amp; Jerry &lt;b&gt;x&lt;/b&gt; &gt; 5"},
        {true, "plain ۱۲۳", "plain ۱۲۳"},
        {false, "Tom & Jerry <b>x</b>", "Tom & Jerry <b>x</b>"},
    };
    for (const auto& c : cases) {
        server.notifies.clear();
        server.capabilities = {QStringLiteral("body")};
        if (c.markup) server.capabilities << QStringLiteral("body-markup");
        // A fresh client asks the service for its capabilities again.
        FreedesktopNotifications fresh(clientConnection, {});
        std::optional<bool> answer;
        fresh.post({"x", "A <title> & more", c.body, "", {}}, [&](bool ok) { answer = ok; });
        ASSERT_TRUE(test::waitFor([&] { return answer.has_value(); }));
        ASSERT_EQ(server.notifies.size(), 1u);
        EXPECT_EQ(server.notifies[0].body.toStdString(), c.sent) << c.body;
        EXPECT_EQ(server.notifies[0].summary.toStdString(), "A <title> & more");  // a summary is never markup
    }
}

TEST_F(NotificationsOnBus, AnswersAreHeardOnlyFromTheServiceOwner) {
    ASSERT_TRUE(post(reminder));
    // The first post replaced nothing, so its id is the last one the fake handed out, 40 here.
    const uint serverId = server.notifies.at(0).replaces ? server.notifies[0].replaces : server.nextId - 1;

    const QString impostor = bus.connect("impostor");
    // Signals from a connection that does not own the service name are dropped, even when the id
    // and action match.
    emitSignal(impostor, "ActionInvoked", {serverId, QStringLiteral("SILENCE_NOTE")});
    emitSignal(impostor, "NotificationClosed", {serverId, 2u});
    test::spin(150);
    EXPECT_TRUE(responses.empty());
    EXPECT_EQ(client->delivered(), std::vector<std::string>{"note-1-1"});

    emitSignal(serverConnection, "ActionInvoked", {serverId, QStringLiteral("SILENCE_NOTE")});
    ASSERT_TRUE(test::waitFor([&] { return responses.size() == 1; }));
    // A response carries the request id, the action id and the request's user info.
    EXPECT_EQ(responses[0], (NotificationResponse{"note-1-1", "SILENCE_NOTE", {{"note_id", "note-1"}}}));

    emitSignal(serverConnection, "ActionInvoked", {serverId, QStringLiteral("default")});
    ASSERT_TRUE(test::waitFor([&] { return responses.size() == 2; }));
    EXPECT_EQ(responses[1].actionId, notification::defaultAction);

    // An id the client never received is ignored, while the close for the known id removes it from
    // delivered.
    emitSignal(serverConnection, "ActionInvoked", {serverId + 100, QStringLiteral("default")});
    emitSignal(serverConnection, "NotificationClosed", {serverId, 2u});
    ASSERT_TRUE(test::waitFor([&] { return client->delivered().empty(); }));
    EXPECT_EQ(responses.size(), 2u);  // the unknown id was not ours
}

TEST_F(NotificationsOnBus, RemovingClosesOnTheServiceAndRepostingReplaces) {
    ASSERT_TRUE(post(reminder));
    ASSERT_TRUE(post({"note-1-2", "t", "b", notification::noteCategory, {}}));
    ASSERT_TRUE(post({"note-10-1", "t", "b", notification::noteCategory, {}}));
    // The ids the fake hands out for the three new posts, in order from 40.
    const uint first = 40, second = 41, third = 42;

    // Reposting an id that is still delivered sends its earlier server id, 41, as replaces, and so
    // makes no new entry.
    ASSERT_TRUE(post({"note-1-2", "t2", "b2", notification::noteCategory, {}}));
    EXPECT_EQ(server.notifies.back().replaces, second);

    // Only known ids are closed on the server, in the order given; the unknown one is skipped.
    client->remove({"note-1-1", "note-1-2", "unknown"});
    ASSERT_TRUE(test::waitFor([&] { return server.closes.size() == 2; }));
    EXPECT_EQ(server.closes, (std::vector<uint>{first, second}));
    EXPECT_EQ(client->delivered(), std::vector<std::string>{"note-10-1"});
    (void)third;
}

TEST_F(NotificationsOnBus, ANotificationRemovedOnItsWayNeverStays) {
    // Still waiting for the service's capabilities: it is never sent.
    std::optional<bool> answer;
    // Removed while the capabilities call is still out: the post still answers true, but Notify is
    // never called, so the threshold post below is the first Notify.
    client->post(reminder, [&](bool ok) { answer = ok; });
    client->remove({reminder.id});
    ASSERT_TRUE(test::waitFor([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    ASSERT_TRUE(post(threshold));
    EXPECT_EQ(server.notifies.size(), 1u);

    // Already sent: taken off again as soon as the service has shown it.
    answer.reset();
    // Capabilities are known by now, so this post goes straight to Notify, and remove runs while
    // that call is out.
    client->post(reminder, [&](bool ok) { answer = ok; });
    client->remove({reminder.id});
    ASSERT_TRUE(test::waitFor([&] { return answer.has_value(); }));
    ASSERT_TRUE(test::waitFor([&] { return server.closes.size() == 1; }));
    // The reminder got 41, after threshold's 40, and is closed on the server once that id comes
    // back.
    EXPECT_EQ(server.closes[0], 41u);
    EXPECT_EQ(client->delivered(), std::vector<std::string>{threshold.id});
}

TEST_F(NotificationsOnBus, ANewServiceOwnerStartsAfresh) {
    ASSERT_TRUE(post(reminder));
    const uint oldId = 40;
    // Dropping the name makes the client treat everything it delivered as gone.
    QDBusConnection(serverConnection).unregisterService(QString::fromLatin1(FreedesktopNotifications::serviceName));
    ASSERT_TRUE(test::waitFor([&] { return client->delivered().empty(); }));

    FakeNotificationServer second;
    // A different id base: afterwards the old server sends both the new id 7 and its own 40, and
    // neither is heard.
    second.nextId = 7;
    const QString secondConnection = bus.connect("server2");
    QDBusConnection c(secondConnection);
    ASSERT_TRUE(c.registerObject(QString::fromLatin1(FreedesktopNotifications::objectPath), &second,
                                 QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(c.registerService(QString::fromLatin1(FreedesktopNotifications::serviceName)));

    ASSERT_TRUE(post(threshold));
    ASSERT_EQ(second.notifies.size(), 1u);
    // The first service no longer speaks for the notifications.
    emitSignal(serverConnection, "ActionInvoked", {7u, QStringLiteral("default")});
    emitSignal(serverConnection, "ActionInvoked", {oldId, QStringLiteral("default")});
    test::spin(150);
    EXPECT_TRUE(responses.empty());
    emitSignal(secondConnection, "ActionInvoked", {7u, QStringLiteral("default")});
    ASSERT_TRUE(test::waitFor([&] { return responses.size() == 1; }));
    EXPECT_EQ(responses[0].requestId, threshold.id);
}

TEST(NotificationsUnavailable, PostsFailQuietlyWithoutServiceOrBus) {
    test::PrivateBus bus;
    std::vector<std::unique_ptr<FreedesktopNotifications>> clients;
    // Two failures are covered: a bus with no notification service, which is only tried when the
    // daemon started, and a connection name that was never opened.
    if (bus.running()) clients.push_back(std::make_unique<FreedesktopNotifications>(bus.connect("lonely"),
                                                                                    FreedesktopNotifications::Options{}));
    clients.push_back(std::make_unique<FreedesktopNotifications>(QStringLiteral("no-such-connection"),
                                                                 FreedesktopNotifications::Options{}));
    for (auto& client : clients) {
        std::optional<bool> answer;
        client->requestAuthorization();
        // Even without a service, the answer comes later from the event loop and not from within
        // post.
        client->post(reminder, [&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer.has_value());
        // A longer wait than elsewhere, since these clients set no short call time-out in Options.
        ASSERT_TRUE(test::waitFor([&] { return answer.has_value(); }, 8000));
        EXPECT_FALSE(*answer);
        EXPECT_TRUE(client->delivered().empty());
        client->remove({reminder.id});
    }
}

// FakeNotifications holds posts until answerPosts, responds only for delivered ids, and refuses
// posts while refuse is set, though it still records them.
TEST(FakeNotificationsTest, RecordsPostsAndPlaysTheUser) {
    FakeNotifications fake;
    std::vector<NotificationResponse> responses;
    std::vector<bool> answers;
    fake.setResponseHandler([&](const NotificationResponse& r) { responses.push_back(r); });
    fake.post(reminder, [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(fake.respond(reminder.id, "default"));  // not shown before the answer
    fake.answerPosts();
    EXPECT_EQ(answers, std::vector<bool>{true});
    // respond passes the request's user info to the response handler.
    EXPECT_TRUE(fake.respond(reminder.id, notification::silenceNoteAction));
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].userInfo.at("note_id"), "note-1");
    fake.remove({reminder.id});
    EXPECT_TRUE(fake.delivered().empty());

    fake.refuse = true;
    fake.post(threshold, [&](bool ok) { answers.push_back(ok); });
    fake.answerPosts();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_TRUE(fake.delivered().empty());
    EXPECT_EQ(fake.posts.size(), 2u);
}

}  // namespace
}  // namespace qv

#include "NotificationsTests.moc"
