/*
 * Implements the Reader. It asks org.a11y.Bus on the session bus for the accessibility bus address
 * and opens its own connection to it. It then finds this application's service among the registry
 * root's children by matching the application name, and walks a window's objects depth first. Each
 * node's role, name, description, state words, interfaces and labelled-by targets cost one D-Bus
 * round trip apiece, and children are read recursively under one node budget shared through the
 * whole walk. The service name is cached after the first successful lookup, and windows() and
 * window() return nothing unless the constructor left the reader ready().
 */
#include "Accessibility/AtSpi.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>

#include "Desktop/AtSpiCalls.h"

namespace qv::atspi {
namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString registry = QStringLiteral("org.a11y.atspi.Registry");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// The AT-SPI relation type for "labelled by". Only relations of this type fill Node::labelledBy.
constexpr unsigned labelledByRelation = 2;

// The bridge answers on this thread: the call runs the event loop until the reply is in.
QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& args = {}) {
    // Every call waits at most 5000 ms. The helpers below treat a timeout like any other missing
    // reply.
    return test::callWithin(bus, service, path, interface, method, args, 5000);
}

QVariant first(const QDBusMessage& reply) {
    // An error reply, a timeout or a reply without arguments gives an empty QVariant, which
    // callers read as an empty string or no children.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first();
}

QString property(const QDBusConnection& bus, const QString& service, const QString& path, const QString& name) {
    const QVariant v = first(call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("Get"), {accessibleInterface, name}));
    // Properties.Get wraps the value in a D-Bus variant. Unwrapping it gives the string, or an
    // empty string when the call failed.
    return v.value<QDBusVariant>().variant().toString();
}

struct Ref {
    QString service;
    QString path;
};

std::vector<Ref> refs(const QDBusArgument& arg) {
    std::vector<Ref> out;
    // Moves the service and path strings of each object reference into a Ref.
    for (auto& [service, path] : test::objectRefs(arg)) out.push_back({std::move(service), std::move(path)});
    return out;
}

std::vector<Ref> children(const QDBusConnection& bus, const QString& service, const QString& path) {
    const QVariant v = first(call(bus, service, path, accessibleInterface, QStringLiteral("GetChildren")));
    // A failed or differently shaped reply yields no children, which ends the walk at this node.
    if (!v.canConvert<QDBusArgument>()) return {};
    return refs(v.value<QDBusArgument>());
}

}  // namespace

Reader::Reader() {
    const QVariant address = first(call(QDBusConnection::sessionBus(), QStringLiteral("org.a11y.Bus"),
                                        QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
                                        QStringLiteral("GetAddress")));
    // An empty address, from a failed call or an empty reply, leaves connection_ unset, so ready()
    // is false.
    if (address.toString().isEmpty()) {
        error_ = QStringLiteral("org.a11y.Bus gave no address");
        return;
    }
    connection_ = QDBusConnection::connectToBus(address.toString(), QStringLiteral("atspi-reader"));
    // A failed connect leaves connection_ set but disconnected, which is why ready() checks both.
    if (!connection_->isConnected()) error_ = QStringLiteral("cannot connect to ") + address.toString();
}

QString Reader::appService() {
    // The service is cached after the first match, so later lookups cost no calls.
    if (!service_.isEmpty()) return service_;
    const QString app = QCoreApplication::applicationName();
    QElapsedTimer clock;
    clock.start();
    // The bridge registers the application shortly after it starts.
    while (clock.elapsed() < 10000) {
        for (const Ref& r : children(*connection_, registry, rootPath))
            if (property(*connection_, r.service, r.path, QStringLiteral("Name")) == app) return service_ = r.service;
        // Processes this thread's events between attempts so that the process's own bridge can
        // answer and register, then sleeps 20 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    // On timeout service_ stays empty, so the next call polls again for the full 10 s.
    error_ = QStringLiteral("the application did not register on the accessibility bus");
    return {};
}

Node Reader::read(const QString& service, const QString& path, int depth, int& budget) {
    const QDBusConnection& bus = *connection_;
    Node n;
    n.service = service;
    n.path = path;
    n.role = first(call(bus, service, path, accessibleInterface, QStringLiteral("GetRoleName"))).toString();
    n.name = property(bus, service, path, QStringLiteral("Name"));
    n.description = property(bus, service, path, QStringLiteral("Description"));
    const QVariant states = first(call(bus, service, path, accessibleInterface, QStringLiteral("GetState")));
    // GetState gives two 32-bit words: the first holds bits 0 to 31, the second bits 32 to 63.
    // Joined into one word, Node::has(bit) needs only a shift; showing (25) lies in words[0]. A
    // reply with fewer than two words leaves states at 0.
    QList<uint> words = qdbus_cast<QList<uint>>(states);
    if (words.size() >= 2) n.states = std::uint64_t(words[0]) | (std::uint64_t(words[1]) << 32);
    n.interfaces = first(call(bus, service, path, accessibleInterface, QStringLiteral("GetInterfaces"))).toStringList();
    const QVariant relations = first(call(bus, service, path, accessibleInterface, QStringLiteral("GetRelationSet")));
    if (relations.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = relations.value<QDBusArgument>();
        // The relation set is an array of structures, each holding a type and an array of object
        // references. refs() reads that inner array while the structure is open, so it must sit
        // between beginStructure and endStructure.
        arg.beginArray();
        while (!arg.atEnd()) {
            uint type = 0;
            arg.beginStructure();
            arg >> type;
            const std::vector<Ref> targets = refs(arg);
            arg.endStructure();
            if (type == labelledByRelation)
                for (const Ref& t : targets) n.labelledBy << property(bus, t.service, t.path, QStringLiteral("Name"));
        }
        arg.endArray();
    }
    // The budget counts nodes across the whole walk through the reference. The node that brings it
    // to zero keeps no children, and nodes deeper than 40 are not expanded. With a budget of 1,
    // only the window is read.
    if (--budget <= 0 || depth > 40) return n;
    for (const Ref& c : children(bus, service, path)) {
        n.children.push_back(read(c.service, c.path, depth + 1, budget));
        // Stops reading siblings once a subtree has used up the budget.
        if (budget <= 0) break;
    }
    return n;
}

std::vector<Node> Reader::windows(int maxNodes) {
    std::vector<Node> out;
    if (!ready()) return out;
    const QString service = appService();
    if (service.isEmpty()) return out;
    int budget = maxNodes;
    // One budget is shared by all windows, so windows read later can be cut short.
    for (const Ref& w : children(*connection_, service, rootPath)) out.push_back(read(w.service, w.path, 0, budget));
    return out;
}

std::optional<Node> Reader::window(const QString& title) {
    if (!ready()) return std::nullopt;
    const QString service = appService();
    if (service.isEmpty()) return std::nullopt;
    int budget = 6000;
    for (const Ref& w : children(*connection_, service, rootPath))
        if (property(*connection_, w.service, w.path, QStringLiteral("Name")) == title)
            return read(w.service, w.path, 0, budget);
    return std::nullopt;
}

}  // namespace qv::atspi
