#pragma once

// The self-updater's face towards the store: its switches and phase, the schedule hooks and
// the gate that turns versions announced by price frames into at most one automatic check
// per minute. The checking, downloading and installing themselves come later.

#include <QObject>

#include <string>
#include <string_view>

#include "Platform/Clock.h"

namespace qv {

// Where the updater stands; the windows switch on it.
enum class UpdatePhase { idle, checking, downloading, verifying, installing, unpublished, rolledBack, error, current };

class UpdateManager : public QObject {
    Q_OBJECT
public:
    static constexpr double announcedSpacing = 60.0;

    explicit UpdateManager(const Clock& clock, QObject* parent = nullptr);

    bool automatic() const { return automatic_; }
    void setAutomatic(bool value) { automatic_ = value; }

    UpdatePhase phase() const { return phase_; }
    void setPhase(UpdatePhase phase);
    // Checking, downloading, verifying and installing: a check is under way.
    static bool busy(UpdatePhase phase);

    Instant nextAnnouncedCheck() const { return nextAnnouncedCheck_; }

    // Sets `automatic` and starts the check schedule.
    virtual void start(bool automatic);
    // Ends the schedule and any check that is not installing.
    virtual void stop();
    // Starts one check unless one is under way; `manual` also retries a failed version.
    virtual void check(bool manual);

    // A price frame announced `version`: starts an automatic check when updates are
    // automatic, none is under way, the version is newer than ours and the last such check
    // is at least a minute ago.
    void announced(std::string_view version);

signals:
    void phaseChanged();

private:
    const Clock& clock_;
    bool automatic_ = true;
    UpdatePhase phase_ = UpdatePhase::idle;
    Instant nextAnnouncedCheck_ = distantPast;
};

}  // namespace qv
