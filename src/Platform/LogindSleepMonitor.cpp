/*
 * Follows logind's PrepareForSleep signal on the system bus, heard only from the unique name that
 * currently owns login1. start() watches for owner changes and asks for the current owner.
 * follow() moves the subscription to each new owner and asks it for a delay lock. A true signal
 * emits aboutToSleep and then drops the lock. A false signal emits woke and asks for a new lock.
 * lockRequest numbers the lock requests, so a reply that arrives after a release or a newer
 * request is ignored.
 */
#include "Platform/SleepMonitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>

#include <functional>

namespace qv {

const char* const LogindSleepMonitor::serviceName = "org.freedesktop.login1";
const char* const LogindSleepMonitor::objectPath = "/org/freedesktop/login1";
const char* const LogindSleepMonitor::interfaceName = "org.freedesktop.login1.Manager";

namespace {

// Gives the SLOT-based bus subscription a QObject slot, forwarding each message to the Impl. It
// also parents the service watcher and the pending-call watchers, so they are destroyed with the
// Impl.
class SleepListener : public QObject {
    Q_OBJECT
public:
    std::function<void(const QDBusMessage&)> onSignal;
public slots:
    void signalArrived(const QDBusMessage& message) {
        if (onSignal) onSignal(message);
    }
};

}  // namespace

struct LogindSleepMonitor::Impl {
    LogindSleepMonitor& monitor;
    QDBusConnection bus;
    SleepListener listener;
    QDBusServiceWatcher* watcher = nullptr;  // child of listener
    bool running = false;
    QString owner;
    QDBusUnixFileDescriptor lock;
    int lockRequest = 0;  // counts requests, so a late answer for an old one is dropped

    Impl(LogindSleepMonitor& m, QDBusConnection connection) : monitor(m), bus(std::move(connection)) {
        listener.onSignal = [this](const QDBusMessage& message) { signalArrived(message); };
    }

    void start() {
        if (running || !bus.isConnected()) return;
        running = true;
        watcher = new QDBusServiceWatcher(QString::fromLatin1(serviceName), bus,
                                          QDBusServiceWatcher::WatchForOwnerChange, &listener);
        QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, &listener,
                         [this](const QString&, const QString&, const QString& newOwner) { follow(newOwner); });
        // A synchronous query, because the watcher reports only later changes; an invalid reply
        // (no owner) means following nobody.
        const auto reply = bus.interface()->serviceOwner(QString::fromLatin1(serviceName));
        follow(reply.isValid() ? reply.value() : QString());
    }

    void stop() {
        if (!running) return;
        running = false;
        // Deleting the watcher ends the owner-change reports; following the empty name then
        // unsubscribes and drops any lock.
        delete watcher;
        watcher = nullptr;
        follow(QString());
    }

    // Listens to `newOwner` (a unique name) only; empty: to nobody.
    void follow(const QString& newOwner) {
        if (!owner.isEmpty()) {
            bus.disconnect(owner, QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName),
                           QStringLiteral("PrepareForSleep"), &listener, SLOT(signalArrived(QDBusMessage)));
        }
        releaseLock();
        // Only a unique name (starting with ':') is kept, because signalArrived compares it with
        // each message's sender; a well-known or empty name leaves the monitor deaf.
        owner = newOwner.startsWith(QLatin1Char(':')) ? newOwner : QString();
        if (owner.isEmpty()) return;
        bus.connect(owner, QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName),
                    QStringLiteral("PrepareForSleep"), QStringLiteral("b"), &listener,
                    SLOT(signalArrived(QDBusMessage)));
        takeLock();
    }

    void takeLock() {
        if (owner.isEmpty() || lock.isValid()) return;
        auto call = QDBusMessage::createMethodCall(owner, QString::fromLatin1(objectPath),
                                                   QString::fromLatin1(interfaceName), QStringLiteral("Inhibit"));
        call << QStringLiteral("sleep") << QStringLiteral("Quillaven")
             << QStringLiteral("Finishing the price clock before sleep") << QStringLiteral("delay");
        // For example, a releaseLock while the call is pending bumps lockRequest from 1 to 2, so
        // the reply to request 1 is dropped instead of storing a lock from an old owner.
        const int request = ++lockRequest;
        auto* w = new QDBusPendingCallWatcher(bus.asyncCall(call), &listener);
        QObject::connect(w, &QDBusPendingCallWatcher::finished, &listener,
                         [this, request](QDBusPendingCallWatcher* w) {
                             w->deleteLater();
                             QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
                             if (request != lockRequest || reply.isError()) return;
                             lock = reply.value();  // no lock: sleep simply does not wait for us
                         });
    }

    void releaseLock() {
        // Bumping the counter voids any reply still pending; dropping the descriptor gives up our
        // hold on the lock.
        ++lockRequest;
        lock = QDBusUnixFileDescriptor();
    }

    void signalArrived(const QDBusMessage& message) {
        if (!running || owner.isEmpty() || message.service() != owner) return;
        const auto args = message.arguments();
        // PrepareForSleep carries one boolean: true before sleep, false after waking; any other
        // shape is ignored.
        if (args.size() != 1) return;
        if (args.first().toBool()) {
            emit monitor.aboutToSleep();
            releaseLock();  // handled: the system may sleep now
        } else {
            emit monitor.woke();
            takeLock();
        }
    }
};

LogindSleepMonitor::LogindSleepMonitor(QObject* parent)
    : SleepMonitor(parent), impl_(std::make_unique<Impl>(*this, QDBusConnection::systemBus())) {}

LogindSleepMonitor::LogindSleepMonitor(const QString& connectionName, QObject* parent)
    : SleepMonitor(parent), impl_(std::make_unique<Impl>(*this, QDBusConnection(connectionName))) {}

LogindSleepMonitor::~LogindSleepMonitor() = default;

void LogindSleepMonitor::start() { impl_->start(); }
void LogindSleepMonitor::stop() { impl_->stop(); }
bool LogindSleepMonitor::listening() const { return !impl_->owner.isEmpty(); }
bool LogindSleepMonitor::holdingDelayLock() const { return impl_->lock.isValid(); }

}  // namespace qv

#include "LogindSleepMonitor.moc"
