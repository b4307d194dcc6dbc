#pragma once

// The running copy on the session bus: it owns the application's well-known name and serves
// `Show`, `OpenUrls(as)` and `Quit` there, answering only callers of the same user. A copy
// that finds the lock taken hands its arguments over with `handOver`.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

namespace qv {

class ApplicationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ir.taldorix.Taldorix")
public:
    explicit ApplicationService(QDBusConnection bus, QObject* parent = nullptr);
    ~ApplicationService() override;

    // Exports the object and takes the name (never queued behind another owner); false when
    // there is no bus or the name has another owner.
    bool publish();
    bool published() const { return published_; }

    // Whether the caller of the current call runs as this user (exposed for tests).
    static bool sameUser(const QDBusConnection& bus, const QString& sender);

public slots:
    Q_SCRIPTABLE void Show();
    Q_SCRIPTABLE void OpenUrls(const QStringList& urls);
    Q_SCRIPTABLE void Quit();

signals:
    void showRequested();
    void urlsReceived(const QStringList& urls);
    void quitRequested();
    // A call from another user was refused.
    void refused(const QString& method);

private:
    bool allowed(const char* method);

    QDBusConnection bus_;
    bool published_ = false;
};

// What a copy that found the lock taken does: waits up to `waitMs` for the running copy's name
// (it may have taken the lock an instant ago), then sends `OpenUrls(links)` or, without links,
// `Show`. False when no running copy answered.
bool handOver(QDBusConnection bus, const QStringList& links, int waitMs);

// Asks the running copy to quit; false when no copy answered.
bool askToQuit(QDBusConnection bus);

// The process id of the name's owner; 0 when none.
qint64 serviceOwnerProcess(QDBusConnection bus);

}  // namespace qv
