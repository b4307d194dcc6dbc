#pragma once

// System sleep and wake. On Linux: logind's PrepareForSleep signal on the system bus, heard
// only from the current owner of org.freedesktop.login1. While watching, a "delay" sleep
// lock is held so that the sleep waits until aboutToSleep has been handled. Without a system
// bus or logind nothing ever fires.

#include <QObject>
#include <QString>

#include <memory>

namespace qv {

class SleepMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void aboutToSleep();
    void woke();
};

class LogindSleepMonitor final : public SleepMonitor {
    Q_OBJECT
public:
    // On the system bus.
    explicit LogindSleepMonitor(QObject* parent = nullptr);
    // On an already open bus connection of that name (tests: a private bus).
    explicit LogindSleepMonitor(const QString& connectionName, QObject* parent = nullptr);
    ~LogindSleepMonitor() override;

    void start() override;
    void stop() override;

    // Whether logind's signal is subscribed (its owner is known).
    bool listening() const;
    // Whether a delay lock is held.
    bool holdingDelayLock() const;

    static const char* const serviceName;
    static const char* const objectPath;
    static const char* const interfaceName;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
