#pragma once

// SIGTERM, SIGINT and SIGHUP as a Qt signal: the handler only writes the signal's number into
// a pipe (all it may safely do), and the main loop reads it and shuts down in order.

#include <QObject>

class QSocketNotifier;

namespace qv {

class SignalPipe : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one per process.
    explicit SignalPipe(QObject* parent = nullptr);
    // Restores the default handlers.
    ~SignalPipe() override;

    bool installed() const { return notifier_ != nullptr; }

signals:
    void received(int signal);

private:
    void readable();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace qv
