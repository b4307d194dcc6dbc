/*
 * Tests exercise CancellationGate's one-shot cancellation. An action passed to install runs when
 * cancel is called, and finish disarms it. An action installed after a cancellation runs at once.
 * Single-threaded cases replay step strings against a fresh gate. Threaded cases use spin-waits
 * and latches to force install, finish and cancel to overlap, and check that the action runs
 * without the gate's lock held, so it can re-enter the gate or let other threads proceed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "WidgetCore/CancellationGate.h"

using namespace qv;

TEST(CancellationGate, RunsTheActionAtMostOnce) {
    // Each character is one call, in order. For example, "fci" finishes with nothing installed,
    // cancels, then installs; the install runs the action at once, giving 1.
    struct Case { const char* steps; int runs; };  // i install, f finish, c cancel
    const Case cases[] = {
        {"ic", 1}, {"ci", 1}, {"icc", 1}, {"cci", 1}, {"ifc", 0}, {"fci", 1},
        {"iic", 1},  // the second action replaces the first
        {"cii", 2},  // every action installed after a cancellation runs at once
        {"c", 0}, {"i", 0},
    };
    for (const auto& c : cases) {
        // A fresh gate per case keeps a cancellation from one step string out of the next.
        CancellationGate gate;
        int runs = 0;
        for (const char* s = c.steps; *s; ++s) {
            if (*s == 'i') gate.install([&] { ++runs; });
            if (*s == 'f') gate.finish();
            if (*s == 'c') gate.cancel();
        }
        EXPECT_EQ(runs, c.runs) << c.steps;
    }
}

TEST(CancellationGate, ActionMayCallBackIntoTheGate) {
    CancellationGate gate;
    int runs = 0;
    gate.install([&] {
        ++runs;
        gate.finish();  // would deadlock if the action ran under the lock
        gate.cancel();
    });
    gate.cancel();
    EXPECT_EQ(runs, 1);
}

TEST(CancellationGate, ActionRunsOutsideTheLockOnOtherThreads) {
    CancellationGate gate;
    std::atomic<bool> running = false;
    std::atomic<bool> otherDone = false;
    std::atomic<bool> sawOther = false;
    std::atomic<int> lateRuns = 0;
    gate.install([&] {
        running = true;
        // The five-second deadline stops the test from hanging if the other thread blocks. In that
        // case sawOther stays false and the test fails instead.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!otherDone && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        sawOther = otherDone.load();
    });
    std::thread canceller([&] { gate.cancel(); });
    std::thread other([&] {
        while (!running) std::this_thread::yield();
        // The gate is already cancelled here, so this action runs immediately on this thread and
        // lateRuns becomes 1.
        gate.install([&] { ++lateRuns; });  // must not wait for the running action
        gate.finish();
        otherDone = true;
    });
    canceller.join();
    other.join();
    EXPECT_TRUE(sawOther);
    EXPECT_EQ(lateRuns, 1);
}

TEST(CancellationGate, RacingInstallAndCancelRunExactlyOnce) {
    for (int round = 0; round < 2000; ++round) {
        CancellationGate gate;
        std::atomic<int> runs = 0;
        // The latch of three releases all threads together, so the install lands before, between
        // or after the two cancels in different rounds; 2000 rounds cover many orderings.
        std::latch start(3);
        std::thread installer([&] {
            start.arrive_and_wait();
            gate.install([&] { ++runs; });
        });
        std::thread first([&] {
            start.arrive_and_wait();
            gate.cancel();
        });
        std::thread second([&] {
            start.arrive_and_wait();
            gate.cancel();
        });
        installer.join();
        first.join();
        second.join();
        ASSERT_EQ(runs, 1) << "round " << round;
    }
}

TEST(CancellationGate, FinishRacingCancelNeverRunsTwice) {
    int ran = 0;
    for (int round = 0; round < 2000; ++round) {
        CancellationGate gate;
        std::atomic<int> runs = 0;
        gate.install([&] { ++runs; });
        std::latch start(2);
        std::thread finisher([&] {
            start.arrive_and_wait();
            gate.finish();
        });
        std::thread canceller([&] {
            start.arrive_and_wait();
            gate.cancel();
        });
        finisher.join();
        canceller.join();
        ASSERT_LE(runs, 1) << "round " << round;
        ran += runs;
        // Calls made after the race must not rerun the action, whichever side won.
        gate.cancel();
        gate.finish();
        ASSERT_LE(runs, 1) << "round " << round;
    }
    // ran counts the rounds where cancel won. It is only reported, since either outcome is valid.
    SUCCEED() << ran << " of 2000 cancellations came before the finish";
}
