#pragma once

// Screens added, removed or resized, or a new primary screen: one call of `changed` a short
// while after the last report of a burst, since a mode change reports several geometry
// changes at once.

#include <functional>

#include <QObject>
#include <QTimer>

class QScreen;

namespace qv {

class ScreenChanges : public QObject {
    Q_OBJECT
public:
    static constexpr int batchMs = 100;

    explicit ScreenChanges(std::function<void()> changed, QObject* parent = nullptr);
    // No call after this.
    void stop();

private:
    void watch(QScreen* screen);
    void schedule();

    std::function<void()> changed_;
    QTimer timer_;
    bool stopped_ = false;
};

}  // namespace qv
