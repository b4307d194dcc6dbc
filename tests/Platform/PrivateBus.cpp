/*
 * Starts a dbus-daemon with a config written into a temporary folder, reads the address it prints,
 * and hands out named Qt D-Bus connections to it. The destructor disconnects those connections and
 * stops the daemon. waitFor and spin run the Qt event loop, so asynchronous bus traffic is
 * delivered while a test waits.
 */
#include "Platform/PrivateBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <atomic>

#include "Support/SessionBusConfig.h"

namespace qv::test {

PrivateBus::PrivateBus(bool anyUser) {
    // Each early return leaves address_ empty, which running() reports as a daemon that did not
    // start.
    if (!dir_.isValid()) return;
    QFile file(dir_.filePath(QStringLiteral("bus.conf")));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray::fromStdString(testsupport::sessionBusConfig(dir_.path().toStdString(), anyUser)));
    file.close();
    // The owner gets full access; group and others may only pass through the folder to reach the
    // socket.
    if (anyUser)
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                               QFile::ExeOther);
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--config-file=") + file.fileName(), QStringLiteral("--nofork"),
                          QStringLiteral("--print-address")});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(5000)) return;
    QDeadlineTimer deadline(5000);
    QByteArray out;
    // --print-address writes the address followed by a newline, so reading stops at the first
    // newline or after five seconds.
    while (!out.contains('\n') && !deadline.hasExpired()) {
        daemon_.waitForReadyRead(100);
        out += daemon_.readAllStandardOutput();
    }
    address_ = QString::fromUtf8(out).trimmed();
}

PrivateBus::~PrivateBus() {
    // Connections are dropped before the daemon is stopped.
    for (const auto& name : connections_) QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        // The daemon gets three seconds to end after terminate before it is killed.
        if (!daemon_.waitForFinished(3000)) daemon_.kill();
        daemon_.waitForFinished(1000);
    }
}

QString PrivateBus::connect(const QString& role) {
    static std::atomic<int> counter{0};
    // The static counter is shared by every PrivateBus, so a name is unique within the whole
    // process.
    const QString name = QStringLiteral("private-%1-%2").arg(role).arg(++counter);
    QDBusConnection::connectToBus(address_, name);
    connections_ << name;
    return name;
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The short sleep keeps the loop from spinning at full speed between checks.
        QThread::msleep(2);
    }
    return true;
}

void spin(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

}  // namespace qv::test
