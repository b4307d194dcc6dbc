#pragma once

// Whether the network can be used. Unknown counts as reachable: only a clear "no network"
// from the system stops the application from trying.

#include <QObject>

namespace qv {

class Reachability : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The last known state; true before start() and whenever the system cannot tell.
    virtual bool reachable() const = 0;
    // Begins watching; changes are announced from then on.
    virtual void start() = 0;
    // Stops watching; no more announcements.
    virtual void stop() = 0;

signals:
    // Emitted on the main thread when the state flips.
    void changed(bool reachable);
};

// QNetworkInformation with the system's default backend. No backend at all, or one that
// cannot tell, gives "reachable".
class NetworkReachability final : public Reachability {
    Q_OBJECT
public:
    explicit NetworkReachability(QObject* parent = nullptr);
    bool reachable() const override { return reachable_; }
    void start() override;
    void stop() override;

    // Whether a backend is loaded (false in most containers and test machines).
    bool hasBackend() const;

private:
    void update(bool value);

    bool reachable_ = true;
    QMetaObject::Connection connection_;
};

// The rule behind NetworkReachability: only "disconnected" is unreachable.
// Takes QNetworkInformation::Reachability as its integer value.
bool reachableFrom(int networkInformationReachability);

}  // namespace qv
