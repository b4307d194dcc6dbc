#pragma once

// What every reader of an accessibility tree over D-Bus needs: a call that keeps its own
// deadline, and the object references a node answers with.

#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QThread>

namespace qv::test {

// Calls `method` and waits for the reply with the event loop running (a bridge in this process
// answers on this thread). The deadline is ours: under load a blocking call has been seen to
// miss its own time-out and wait for ever. An empty message when no reply came in time.
inline QDBusMessage callWithin(const QDBusConnection& bus, const QString& service, const QString& path,
                               const QString& interface, const QString& method, const QVariantList& arguments,
                               int timeoutMs) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusPendingCall pending = bus.asyncCall(message, timeoutMs);
    QElapsedTimer clock;
    clock.start();
    while (!pending.isFinished() && clock.elapsed() < timeoutMs + 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!pending.isFinished()) QThread::msleep(1);
    }
    return pending.isFinished() ? pending.reply() : QDBusMessage();
}

// The (bus name, object path) pairs of a list of accessible objects ("a(so)", as GetChildren
// and the relation sets answer).
inline std::vector<std::pair<QString, QString>> objectRefs(const QDBusArgument& list) {
    std::vector<std::pair<QString, QString>> out;
    list.beginArray();
    while (!list.atEnd()) {
        QString service;
        QDBusObjectPath path;
        list.beginStructure();
        list >> service >> path;
        list.endStructure();
        out.emplace_back(service, path.path());
    }
    list.endArray();
    return out;
}

}  // namespace qv::test
