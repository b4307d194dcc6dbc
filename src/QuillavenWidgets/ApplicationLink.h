#pragma once

// Hands widget links to the application over the session bus (OpenUrls). When the
// application is not running it is started (through its desktop entry, by the starter) and
// the links wait for its bus name, at most `startTimeout`; then they are dropped.

#include <functional>

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QDBusServiceWatcher;

namespace qv::widgets {

class ApplicationLink : public QObject {
    Q_OBJECT

public:
    using Start = std::function<bool()>;  // false: the application cannot be started

    ApplicationLink(QDBusConnection bus, Start start, QObject* parent = nullptr);

    void open(const QString& link);
    int waiting() const { return int(queue_.size()); }

    static constexpr int startTimeout = 30000;

signals:
    // After each hand-over (for tests and diagnostics).
    void delivered(const QStringList& links);
    void dropped(const QStringList& links);

private:
    void registered();
    void deliver(const QStringList& links);

    QDBusConnection bus_;
    Start start_;
    QStringList queue_;
    QDBusServiceWatcher* watcher_ = nullptr;
    QTimer timeout_;
};

}  // namespace qv::widgets
