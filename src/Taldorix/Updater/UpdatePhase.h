#pragma once

namespace qv {

// Where the updater stands; the windows switch on it.
enum class UpdatePhase { idle, checking, downloading, verifying, installing, unpublished, rolledBack, error, current };

// The phase's name in logs and test records.
const char* phaseName(UpdatePhase phase);

}  // namespace qv
