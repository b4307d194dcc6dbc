/*
 * Posts notifications through the freedesktop notification service on a D-Bus connection and keeps
 * track of which are on screen. The first post or `requestAuthorization` calls GetCapabilities.
 * Its reply fixes the service's unique owner, whether markup and actions are supported, and the
 * ActionInvoked and NotificationClosed subscriptions for that owner. Posts made before then wait
 * in a queue and are sent or failed together when the reply comes. Each post gets a rising order
 * number, so that only the newest reply for an id is recorded and earlier ones are closed.
 * Completions run on a later event-loop turn through `later`.
 */
#include "Platform/FreedesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <deque>

namespace qv {

const char* const FreedesktopNotifications::serviceName = "org.freedesktop.Notifications";
const char* const FreedesktopNotifications::objectPath = "/org/freedesktop/Notifications";
const char* const FreedesktopNotifications::interfaceName = "org.freedesktop.Notifications";

// Escapes the three characters that body markup treats specially. Example: "a<b & c" becomes
// "a&lt;b &amp; c". It is applied only when the service reports body-markup.
std::string escapeNotificationMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Receives the service's signals and owns the pending-call watchers, so that nothing
// reaches a destroyed Impl.
class NotificationsListener : public QObject {
    Q_OBJECT
public:
    // Set by Impl to its own handlers; an unset one makes the slot do nothing.
    std::function<void(const QDBusMessage&)> onSignal;
    std::function<void(const QString& oldOwner)> onOwnerChanged;

public slots:
    void signalArrived(const QDBusMessage& message) {
        if (onSignal) onSignal(message);
    }
    // Only the old owner is passed on, as that is all `Impl::ownerChanged` compares.
    void ownerChanged(const QString&, const QString& oldOwner, const QString&) {
        if (onOwnerChanged) onOwnerChanged(oldOwner);
    }
};

}  // namespace

struct FreedesktopNotifications::Impl {
    // unknown: not asked yet, or the last attempt failed or the owner left. resolving:
    // GetCapabilities is pending. ready: owner known and signals subscribed.
    enum class State { unknown, resolving, ready };

    // serverId is the service's id, used to replace, close and match signals; order is the post's
    // order, used to sort `delivered()`.
    struct Shown {
        std::uint32_t serverId = 0;
        std::uint64_t order = 0;
        std::map<std::string, std::string> userInfo;
    };
    struct Queued {
        NotificationRequest request;
        Done done;
    };

    QDBusConnection bus;
    Options options;
    NotificationsListener listener;
    QDBusServiceWatcher* watcher = nullptr;  // child of listener

    State state = State::unknown;
    QString owner;  // unique bus name of the service we talk to
    bool markup = false;
    bool actions = false;

    std::vector<NotificationCategory> categories;
    std::map<std::string, Shown> shown;                 // our id -> what the service showed
    std::map<std::string, std::uint64_t> inFlight;      // our id -> order of the newest post
    std::deque<Queued> queue;                           // posts waiting for the service
    std::uint64_t nextOrder = 1;
    ResponseHandler handler;

    // The watcher is made only on a connected bus; on a disconnected one `resolve` fails every
    // post at once.
    Impl(QDBusConnection connection, Options o) : bus(std::move(connection)), options(std::move(o)) {
        listener.onSignal = [this](const QDBusMessage& m) { signalArrived(m); };
        listener.onOwnerChanged = [this](const QString& oldOwner) { ownerChanged(oldOwner); };
        if (bus.isConnected()) {
            watcher = new QDBusServiceWatcher(QString::fromLatin1(serviceName), bus,
                                              QDBusServiceWatcher::WatchForOwnerChange, &listener);
            QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, &listener,
                             &NotificationsListener::ownerChanged);
        }
    }

    // Defers the completion to the event loop with the listener as context. So done never runs
    // inside post or remove, and it is dropped if Impl goes away first.
    void later(Done done, bool value) {
        if (!done) return;
        QTimer::singleShot(0, &listener, [done = std::move(done), value] { done(value); });
    }

    // Asks the service for its capabilities; its answer names its owner.
    void resolve() {
        // At most one GetCapabilities call is pending; further posts just join the queue.
        if (state != State::unknown) return;
        if (!bus.isConnected()) {
            failQueue();
            return;
        }
        state = State::resolving;
        auto call = QDBusMessage::createMethodCall(QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
                                                   QString::fromLatin1(interfaceName),
                                                   QStringLiteral("GetCapabilities"));
        // Parented to listener, so the watcher and its callback into this go away with Impl.
        auto* w = new QDBusPendingCallWatcher(bus.asyncCall(call, options.callTimeoutMs), &listener);
        QObject::connect(w, &QDBusPendingCallWatcher::finished, &listener, [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            resolved(w->reply());
        });
    }

    void resolved(const QDBusMessage& reply) {
        // A reply is taken only while a resolution is pending.
        if (state != State::resolving) return;
        QStringList caps;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1)
            caps = reply.arguments().first().toStringList();
        // A failed call, or a reply without a unique (":"-prefixed) sender, fails every queued
        // post and returns to unknown, so the next post asks again.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.service().isEmpty() ||
            !reply.service().startsWith(QLatin1Char(':'))) {
            state = State::unknown;
            failQueue();
            return;
        }
        owner = reply.service();
        markup = caps.contains(QStringLiteral("body-markup"));
        actions = caps.contains(QStringLiteral("actions"));
        // Subscriptions name the unique owner, so a later owner of the well-known name is not
        // heard until resolved again.
        for (const char* name : {"ActionInvoked", "NotificationClosed"}) {
            bus.connect(owner, QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName),
                        QString::fromLatin1(name), &listener, SLOT(signalArrived(QDBusMessage)));
        }
        state = State::ready;
        // The queue is taken whole, and waiting posts go out in the order they were made.
        auto waiting = std::move(queue);
        queue.clear();
        for (auto& q : waiting) send(q.request, std::move(q.done));
    }

    void failQueue() {
        auto waiting = std::move(queue);
        queue.clear();
        for (auto& q : waiting) {
            // No reply will come for these posts, so they stop being in flight.
            inFlight.erase(q.request.id);
            later(std::move(q.done), false);
        }
    }

    void forgetOwner() {
        if (!owner.isEmpty()) {
            for (const char* name : {"ActionInvoked", "NotificationClosed"}) {
                bus.disconnect(owner, QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName),
                               QString::fromLatin1(name), &listener, SLOT(signalArrived(QDBusMessage)));
            }
        }
        owner.clear();
        shown.clear();  // the old service's notifications went with it
        // Only ready goes back to unknown; a pending resolution keeps its state and ends with its
        // own reply.
        if (state == State::ready) state = State::unknown;
    }

    void ownerChanged(const QString& oldOwner) {
        // Only the departure of the owner we resolved matters; other owner changes are ignored.
        if (!owner.isEmpty() && oldOwner == owner) forgetOwner();
    }

    // "default" first (its title from the category when it names one), then the category's
    // other actions; nothing when the service cannot show actions.
    QStringList actionList(const std::string& category) const {
        // Example with actions supported: a category holding defaultAction titled "Open" and
        // "archive" titled "Archive" gives [defaultAction, "Open", "archive", "Archive"]; an
        // unknown category gives [defaultAction, ""].
        QStringList list;
        if (!actions) return list;
        auto it = std::find_if(categories.begin(), categories.end(),
                               [&](const auto& c) { return c.id == category; });
        const bool known = !category.empty() && it != categories.end();
        QString defaultTitle;
        if (known) {
            for (const auto& a : it->actions)
                if (a.id == notification::defaultAction) defaultTitle = qs(a.title);
        }
        list << QString::fromLatin1(notification::defaultAction) << defaultTitle;
        if (!known) return list;
        for (const auto& a : it->actions) {
            if (a.id == notification::defaultAction) continue;
            list << qs(a.id) << qs(a.title);
        }
        return list;
    }

    void post(const NotificationRequest& request, Done done) {
        // Every post takes a new order, even one that only waits in the queue; a repeated id
        // overwrites the entry, so only the latest post of an id can be newest.
        inFlight[request.id] = nextOrder++;
        if (state == State::ready) {
            send(request, std::move(done));
            return;
        }
        queue.push_back({request, std::move(done)});
        resolve();
    }

    void send(const NotificationRequest& request, Done done) {
        // Uses the order recorded at post; a fresh number only if the id is no longer in flight.
        const std::uint64_t order = inFlight.count(request.id) ? inFlight[request.id] : nextOrder++;
        std::uint32_t replaces = 0;
        // replaces_id 0 asks for a new notification; the server id of a shown one asks the service
        // to replace it in place.
        if (auto it = shown.find(request.id); it != shown.end()) replaces = it->second.serverId;

        QVariantMap hints;
        hints.insert(QStringLiteral("suppress-sound"), true);
        if (!options.desktopEntry.empty()) hints.insert(QStringLiteral("desktop-entry"), qs(options.desktopEntry));

        auto call = QDBusMessage::createMethodCall(owner, QString::fromLatin1(objectPath),
                                                   QString::fromLatin1(interfaceName), QStringLiteral("Notify"));
        call << qs(options.appName) << static_cast<uint>(replaces) << qs(options.appIcon) << qs(request.title)
             << qs(markup ? escapeNotificationMarkup(request.body) : request.body) << actionList(request.category)
             << hints << static_cast<int>(-1);
        auto* w = new QDBusPendingCallWatcher(bus.asyncCall(call, options.callTimeoutMs), &listener);
        QObject::connect(w, &QDBusPendingCallWatcher::finished, &listener,
                         [this, request, order, done = std::move(done), sentTo = owner](QDBusPendingCallWatcher* w) {
                             w->deleteLater();
                             QDBusPendingReply<uint> reply = *w;
                             posted(request, order, sentTo, reply.isError() ? std::optional<uint>{} : reply.value(), done);
                         });
    }

    void posted(const NotificationRequest& request, std::uint64_t order, const QString& sentTo,
                std::optional<uint> serverId, const Done& done) {
        auto flight = inFlight.find(request.id);
        // Newest only when no later post of this id was made and the id was not removed since.
        const bool newest = flight != inFlight.end() && flight->second == order;
        if (newest) inFlight.erase(flight);
        if (!serverId) {
            later(done, false);
            return;
        }
        if (sentTo != owner) {  // the service went away meanwhile; so did the notification
            later(done, true);
            return;
        }
        // Example: posts A (order 5) and B (order 6) of id x get server ids 10 and 11. If A's
        // reply comes first, x is still in flight with 6 and not shown, so 10 is closed and B
        // later records 11. If B's comes first, shown has 11, so 10 is closed too.
        if (newest) {
            shown[request.id] = Shown{*serverId, order, request.userInfo};
        } else if (auto it = shown.find(request.id); it == shown.end() || it->second.serverId != *serverId) {
            // Removed, or overtaken by a newer post of the same id that the service showed
            // separately: take this one off the screen.
            close(*serverId);
        }
        later(done, true);
    }

    void close(std::uint32_t serverId) {
        // Without a known owner there is no service to ask; the call is sent without awaiting a
        // reply.
        if (owner.isEmpty()) return;
        auto call = QDBusMessage::createMethodCall(owner, QString::fromLatin1(objectPath),
                                                   QString::fromLatin1(interfaceName),
                                                   QStringLiteral("CloseNotification"));
        call << static_cast<uint>(serverId);
        bus.send(call);
    }

    // Queued posts of the ids are dropped and reported as done, in-flight ones lose their tracking
    // so their late reply closes them, and shown ones are closed.
    void remove(const std::vector<std::string>& ids) {
        for (const auto& id : ids) {
            inFlight.erase(id);
            for (auto it = queue.begin(); it != queue.end();) {
                if (it->request.id != id) {
                    ++it;
                    continue;
                }
                later(std::move(it->done), true);  // taken, and taken back before it was shown
                it = queue.erase(it);
            }
            if (auto it = shown.find(id); it != shown.end()) {
                close(it->second.serverId);
                shown.erase(it);
            }
        }
    }

    // Ids in the order they were posted, not in id order.
    std::vector<std::string> delivered() const {
        std::vector<std::pair<std::uint64_t, std::string>> byOrder;
        for (const auto& [id, s] : shown) byOrder.emplace_back(s.order, id);
        std::sort(byOrder.begin(), byOrder.end());
        std::vector<std::string> ids;
        for (auto& [order, id] : byOrder) ids.push_back(std::move(id));
        return ids;
    }

    // A linear search over the shown notifications; null for a server id that is not ours.
    const std::string* idFor(std::uint32_t serverId) const {
        for (const auto& [id, s] : shown) {
            if (s.serverId == serverId) return &id;
        }
        return nullptr;
    }

    void signalArrived(const QDBusMessage& message) {
        // The subscription names the owner already; a second look costs nothing.
        if (owner.isEmpty() || message.service() != owner) return;
        const auto args = message.arguments();
        if (args.isEmpty()) return;
        // Both signals carry the server id first; one not among ours is ignored.
        const auto serverId = static_cast<std::uint32_t>(args.at(0).toUInt());
        const std::string* id = idFor(serverId);
        if (!id) return;
        if (message.member() == QLatin1String("ActionInvoked") && args.size() >= 2) {
            // The userInfo is the one sent with the post the service is showing.
            NotificationResponse response{*id, args.at(1).toString().toStdString(), shown[*id].userInfo};
            if (handler) handler(response);
        } else if (message.member() == QLatin1String("NotificationClosed")) {
            // Closed by the service or the user: forgotten, with no CloseNotification sent.
            shown.erase(*id);
        }
    }
};

// Uses the session bus; the other constructor below takes a named connection instead.
FreedesktopNotifications::FreedesktopNotifications(Options options)
    : impl_(std::make_unique<Impl>(QDBusConnection::sessionBus(), std::move(options))) {}

FreedesktopNotifications::FreedesktopNotifications() : FreedesktopNotifications(Options{}) {}

FreedesktopNotifications::FreedesktopNotifications(const QString& connectionName, Options options)
    : impl_(std::make_unique<Impl>(QDBusConnection(connectionName), std::move(options))) {}

FreedesktopNotifications::~FreedesktopNotifications() = default;

void FreedesktopNotifications::setCategories(std::vector<NotificationCategory> categories) {
    impl_->categories = std::move(categories);
}

// Only asks the service for its capabilities; posts made before the reply wait for it.
void FreedesktopNotifications::requestAuthorization() { impl_->resolve(); }

void FreedesktopNotifications::post(const NotificationRequest& request, Done done) {
    impl_->post(request, std::move(done));
}

std::vector<std::string> FreedesktopNotifications::delivered() const { return impl_->delivered(); }

void FreedesktopNotifications::remove(const std::vector<std::string>& ids) { impl_->remove(ids); }

void FreedesktopNotifications::setResponseHandler(ResponseHandler handler) { impl_->handler = std::move(handler); }

}  // namespace qv

#include "FreedesktopNotifications.moc"
