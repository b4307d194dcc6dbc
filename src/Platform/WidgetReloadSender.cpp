/*
 * Sends the argument-less reload signal on the named connection, or on the session bus when the
 * name is empty. reload() returns false without a connection; otherwise it returns send's answer,
 * which only says the message was queued.
 */
#include "Platform/WidgetReloadBus.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace qv {

WidgetReloadSender::WidgetReloadSender() = default;

WidgetReloadSender::WidgetReloadSender(const QString& connectionName) : connectionName_(connectionName) {}

bool WidgetReloadSender::reload() const {
    QDBusConnection bus = connectionName_.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connectionName_);
    if (!bus.isConnected()) return false;
    return bus.send(QDBusMessage::createSignal(QString::fromLatin1(widgetReloadBus::objectPath),
                                               QString::fromLatin1(widgetReloadBus::interfaceName),
                                               QString::fromLatin1(widgetReloadBus::reloadSignal)));
}

}  // namespace qv
