/*
 * Delivers links by an asynchronous OpenUrls call when the application's bus name is registered.
 * Otherwise it queues them and starts the application once per queue. It then waits for the name's
 * registration or the single-shot timeout, whichever comes first, to deliver or drop the whole
 * queue.
 */
#include "QuillavenWidgets/ApplicationLink.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>

#include "Platform/ApplicationBus.h"

namespace qv::widgets {

ApplicationLink::ApplicationLink(QDBusConnection bus, Start start, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), start_(std::move(start)) {
    timeout_.setSingleShot(true);
    timeout_.setInterval(startTimeout);
    connect(&timeout_, &QTimer::timeout, this, [this] {
        const QStringList links = std::exchange(queue_, {});
        if (!links.isEmpty()) emit dropped(links);
    });
    // Without a connection there is no watcher, and open() drops each link at once.
    if (bus_.isConnected()) {
        watcher_ = new QDBusServiceWatcher(QString::fromLatin1(applicationBus::serviceName), bus_,
                                           QDBusServiceWatcher::WatchForRegistration, this);
        connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, &ApplicationLink::registered);
    }
}

void ApplicationLink::open(const QString& link) {
    if (!bus_.isConnected()) {
        emit dropped({link});
        return;
    }
    const auto* iface = bus_.interface();
    if (iface && iface->isServiceRegistered(QString::fromLatin1(applicationBus::serviceName))) {
        deliver({link});
        return;
    }
    const bool first = queue_.isEmpty();
    queue_.append(link);
    // Only the first link of a queue starts the application; a missing or failing starter drops
    // everything queued so far.
    if (first && !(start_ && start_())) {
        const QStringList links = std::exchange(queue_, {});
        emit dropped(links);
        return;
    }
    // Restarted for each queued link, so the wait runs from the latest one.
    timeout_.start();
}

void ApplicationLink::registered() {
    timeout_.stop();
    const QStringList links = std::exchange(queue_, {});
    if (!links.isEmpty()) deliver(links);
}

void ApplicationLink::deliver(const QStringList& links) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(applicationBus::serviceName), QString::fromLatin1(applicationBus::objectPath),
        QString::fromLatin1(applicationBus::interfaceName), QString::fromLatin1(applicationBus::openUrlsMethod));
    call << links;
    // The reply is not awaited, so delivered is emitted whether or not the call succeeds.
    bus_.asyncCall(call);
    emit delivered(links);
}

}  // namespace qv::widgets
