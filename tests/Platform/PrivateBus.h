#pragma once

// A D-Bus daemon of the test's own, on a socket in a temporary folder, so that the D-Bus
// layers are tested against real bus traffic without touching the machine's buses.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace qv::test {

class PrivateBus {
public:
    // With `anyUser` other users may connect too (its folder is opened for them to pass).
    explicit PrivateBus(bool anyUser = false);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool running() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }

    // A new connection to this bus under a name unique to this bus; closed with the bus.
    QString connect(const QString& role);

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

// Runs the event loop until `done` holds or `ms` pass; the answer of `done`.
bool waitFor(const std::function<bool()>& done, int ms = 3000);
// Runs the event loop for `ms`.
void spin(int ms);

}  // namespace qv::test
