/*
 * Publishes the running copy on the session bus and lets other copies reach it. publish exports
 * the object's scriptable slots, then claims the well-known name without queueing, undoing the
 * export if the claim fails; the destructor undoes both only after a successful publish. Each
 * incoming slot passes through allowed, which compares the caller's uid with this process's before
 * emitting its signal. The free functions reach an owner from outside: handOver polls for the
 * name, then calls Show or OpenUrls, while askToQuit and serviceOwnerProcess ask once.
 */
#include "Taldorix/Launch/ApplicationService.h"

#include <string_view>

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QThread>

#include "Platform/ApplicationBus.h"

namespace qv {

// Fails the build if the interface name used by the outgoing calls drifts from the literal in the
// header's class info.
static_assert(std::string_view(applicationBus::interfaceName) == "ir.taldorix.Taldorix",
              "the class info above names the same interface");

namespace {

QString name() { return QString::fromLatin1(applicationBus::serviceName); }

QDBusMessage call(const char* method) {
    return QDBusMessage::createMethodCall(name(), QString::fromLatin1(applicationBus::objectPath),
                                          QString::fromLatin1(applicationBus::interfaceName),
                                          QString::fromLatin1(method));
}

bool registered(QDBusConnection& bus) {
    const auto* iface = bus.interface();
    // A missing bus interface or a failed query both count as not registered.
    return iface && iface->isServiceRegistered(name()).value();
}

}  // namespace

ApplicationService::ApplicationService(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

ApplicationService::~ApplicationService() {
    if (!published_) return;
    bus_.unregisterService(name());
    bus_.unregisterObject(QString::fromLatin1(applicationBus::objectPath));
}

bool ApplicationService::publish() {
    if (published_) return true;
    // Checked before exporting, so a missing bus leaves nothing to undo.
    if (!bus_.isConnected() || !bus_.interface()) return false;
    if (!bus_.registerObject(QString::fromLatin1(applicationBus::objectPath), this,
                             QDBusConnection::ExportScriptableSlots))
        return false;
    // DontQueueService makes a taken name fail at once instead of waiting in line;
    // DontAllowReplacement keeps a later claimant from taking the name away.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus_.interface()->registerService(
        name(), QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    // Any answer other than ServiceRegistered, an invalid reply included, rolls back the object
    // export so a failed publish leaves nothing on the bus.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus_.unregisterObject(QString::fromLatin1(applicationBus::objectPath));
        return false;
    }
    published_ = true;
    return true;
}

bool ApplicationService::sameUser(const QDBusConnection& bus, const QString& sender) {
    const auto* iface = bus.interface();
    // Without a sender name there is no one to check, so the call is refused.
    if (!iface || sender.isEmpty()) return false;
    const QDBusReply<uint> uid = iface->serviceUid(sender);
    // The bus daemon reports the uid behind the sender's name; a failed lookup counts as another
    // user.
    return uid.isValid() && uid.value() == ::getuid();
}

bool ApplicationService::allowed(const char* method) {
    // Calls made directly in this process, not through D-Bus, need no check.
    if (!calledFromDBus()) return true;
    if (sameUser(connection(), message().service())) return true;
    // The error goes back to the caller in place of the normal reply, and refused reports which
    // method was turned down.
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only the same user may call this application"));
    emit refused(QString::fromLatin1(method));
    return false;
}

void ApplicationService::Show() {
    if (allowed("Show")) emit showRequested();
}

void ApplicationService::OpenUrls(const QStringList& urls) {
    if (allowed("OpenUrls")) emit urlsReceived(urls);
}

void ApplicationService::Quit() {
    if (allowed("Quit")) emit quitRequested();
}

bool handOver(QDBusConnection bus, const QStringList& links, int waitMs) {
    if (!bus.isConnected()) return false;
    // With waitMs 0 the deadline has already expired, so the name is checked only once.
    const QDeadlineTimer deadline(waitMs);
    while (!registered(bus)) {
        if (deadline.hasExpired()) return false;
        // The wait polls every 50 ms and blocks this thread: 5000 ms allows about a hundred
        // checks.
        QThread::msleep(50);
    }
    // No links selects Show without arguments; otherwise OpenUrls gets the list as its one
    // string-array argument.
    QDBusMessage message = call(links.isEmpty() ? applicationBus::showMethod : applicationBus::openUrlsMethod);
    if (!links.isEmpty()) message << links;
    // Blocks up to five seconds; an error reply or a timeout gives false.
    const QDBusMessage reply = bus.call(message, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool askToQuit(QDBusConnection bus) {
    // Unlike handOver this does not wait for the name to appear.
    if (!bus.isConnected() || !registered(bus)) return false;
    const QDBusMessage reply = bus.call(call(applicationBus::quitMethod), QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

qint64 serviceOwnerProcess(QDBusConnection bus) {
    const auto* iface = bus.isConnected() ? bus.interface() : nullptr;
    if (!iface) return 0;
    const QDBusReply<uint> pid = iface->servicePid(name());
    // Zero covers no bus, no owner and a failed query alike.
    return pid.isValid() ? qint64(pid.value()) : 0;
}

}  // namespace qv
