/*
 * Reads the names that a program shows to a screen reader by walking its AT-SPI tree over the
 * desktop's bus. While an instance lives, AccessibilityBusLauncher answers on this process's
 * session bus as "org.a11y.Bus" and hands out the desktop's bus address. of() picks every bus
 * connection owned by the given pid, then walks each one depth-first from the root and collects
 * the non-empty Name properties. shows() is a plain search over that list.
 */
#include "AccessibleNames.h"

#include <algorithm>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include "Desktop/AtSpiCalls.h"
#include "Desktop/Desktop.h"

namespace qv::programtest {
namespace {

using test::Desktop;

constexpr const char* rootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* accessible = "org.a11y.atspi.Accessible";
// The most nodes visited per connection, so a very large or looping tree still ends.
constexpr int nodeLimit = 4000;

QDBusConnection bus() {
    // Qt returns the existing connection when one named "accessible-names" is already open, so
    // repeated calls share one link to the desktop's bus.
    return QDBusConnection::connectToBus(QString::fromStdString(Desktop::current()->busAddress()),
                                         QStringLiteral("accessible-names"));
}

QDBusMessage call(const QDBusConnection& c, const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
    return test::callWithin(c, service, path, interface, method, arguments, 2000);
}

void walk(const QDBusConnection& c, const QString& service, const QString& path, std::vector<std::string>& names,
          int& budget) {
    // The budget is shared by reference across the whole recursion and spent before any call. With
    // 4000, the 4001st node and every later branch return at once.
    if (--budget < 0) return;
    const QDBusMessage name = call(c, service, path, "org.freedesktop.DBus.Properties", "Get",
                                   {QString(accessible), QStringLiteral("Name")});
    // An error reply or an empty reply only skips this node's name. Its children are still walked.
    if (name.type() == QDBusMessage::ReplyMessage && !name.arguments().isEmpty()) {
        // Properties.Get wraps the value in a variant, which has to be unwrapped before toString.
        const QString text = name.arguments().first().value<QDBusVariant>().variant().toString();
        if (!text.isEmpty()) names.push_back(text.toStdString());
    }
    const QDBusMessage children = call(c, service, path, accessible, "GetChildren");
    if (children.type() != QDBusMessage::ReplyMessage || children.arguments().isEmpty()) return;
    const auto found = test::objectRefs(children.arguments().first().value<QDBusArgument>());
    // An empty owner means the child lives on the same connection. Depth-first recursion keeps the
    // names in tree order.
    for (const auto& [owner, child] : found) walk(c, owner.isEmpty() ? service : owner, child, names, budget);
}

}  // namespace

// "org.a11y.Bus" at "/org/a11y/bus": GetAddress answers the session bus's own address, and
// the "org.a11y.Status" properties say a screen reader is on.
class AccessibilityBusLauncher : public QDBusVirtualObject {
public:
    AccessibilityBusLauncher() : bus_(QDBusConnection::sessionBus()) {
        // registered_ is true only if both succeed. && skips registerService when the object could
        // not be registered.
        registered_ = bus_.registerVirtualObject(QStringLiteral("/org/a11y/bus"), this) &&
                      bus_.registerService(QStringLiteral("org.a11y.Bus"));
    }
    ~AccessibilityBusLauncher() override {
        if (!registered_) return;
        bus_.unregisterService(QStringLiteral("org.a11y.Bus"));
        bus_.unregisterObject(QStringLiteral("/org/a11y/bus"));
    }

    QString introspect(const QString&) const override { return {}; }
    // GetAddress is answered on any interface. Every Properties.Get answers true, whichever
    // property is asked. Anything else returns false and is left unhandled here.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("GetAddress")) {
            connection.send(message.createReply(QString::fromStdString(Desktop::current()->busAddress())));
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
            message.member() == QLatin1String("Get")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(true))));
            return true;
        }
        return false;
    }

private:
    QDBusConnection bus_;
    bool registered_ = false;
};

AccessibleNames::AccessibleNames() : launcher_(std::make_unique<AccessibilityBusLauncher>()) {}

AccessibleNames::~AccessibleNames() = default;

std::vector<std::string> AccessibleNames::of(qint64 pid) const {
    std::vector<std::string> names;
    const QDBusConnection c = bus();
    // With no bus, the result is simply empty.
    if (!c.isConnected()) return names;
    // The program's connections to the bus; the one that publishes the tree answers at its root.
    for (const QString& service : c.interface()->registeredServiceNames().value()) {
        // Only unique names (":…") are real connections. Each one's owner pid is compared as a
        // 32-bit unsigned value.
        if (!service.startsWith(':') || c.interface()->servicePid(service).value() != quint32(pid)) continue;
        // Each matching connection gets a fresh 4000-node budget.
        int budget = nodeLimit;
        walk(c, service, rootPath, names, budget);
    }
    return names;
}

bool AccessibleNames::shows(qint64 pid, const std::string& name) const {
    const auto names = of(pid);
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace qv::programtest
