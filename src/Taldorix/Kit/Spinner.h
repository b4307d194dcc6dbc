#pragma once

// A small activity indicator. It turns only while it runs and is visible; with reduced motion
// it stands still (the ticks show that something is under way without moving).

#include <QBasicTimer>
#include <QWidget>

namespace qv::kit {

class Spinner : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(QWidget* parent = nullptr, int size = 16);

    void setRunning(bool running);
    bool running() const { return running_; }
    // Whether its timer is active (for tests: at rest nothing runs).
    bool animating() const { return timer_.isActive(); }
    int phase() const { return phase_; }

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sync();

    int size_;
    bool running_ = false;
    int phase_ = 0;
    QBasicTimer timer_;
};

}  // namespace qv::kit
