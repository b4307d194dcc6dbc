#pragma once

// Gives the event loop its last turns after each test, so what a test cancelled at its end
// (a wait, a stream) finishes and frees itself before the next test, not at exit.

#include <gtest/gtest.h>

#include "Taldorix/Async/LastTurns.h"

namespace qv::testing {

class LastTurnsAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { async::finishLastTurns(); }
};

inline void finishEventLoopAfterEachTest() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LastTurnsAfterEachTest);
}

}  // namespace qv::testing
