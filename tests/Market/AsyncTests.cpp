/*
 * Exercises the coroutine helpers on the Qt event loop: cancellation tokens and their callbacks,
 * child and linked tokens, the cancellable sleep, SharedTask, which runs one task and hands its
 * value or error to every waiter, and finishLastTurns, which runs resumptions still queued after a
 * cancel. The small coroutines in the anonymous namespace sleep, fail or count their starts, and
 * run and runAll drive them to completion.
 */
#include <gmock/gmock.h>

#include <chrono>

#include <QElapsedTimer>

#include "Taldorix/Async/Awaiters.h"
#include "Taldorix/Async/CancellationToken.h"
#include "Taldorix/Async/LastTurns.h"
#include "Taldorix/Async/SharedTask.h"
#include "TestSupport.h"

using namespace std::chrono_literals;
using qv::async::Cancelled;
using qv::async::CancellationToken;
using qv::async::SharedTask;
using qv::test::run;
using qv::test::runAll;

namespace {

QCoro::Task<int> valueAfter(std::chrono::milliseconds delay, int value, CancellationToken token = {}) {
    co_await qv::async::sleepFor(delay, token);
    co_return value;
}

QCoro::Task<int> failAfter(std::chrono::milliseconds delay) {
    co_await qv::async::sleepFor(delay, {});
    throw std::runtime_error("boom");
}

// Wraps one wait on the shared task as a task of its own, so several waiters with different tokens
// can run side by side.
QCoro::Task<int> await(SharedTask<int> shared, CancellationToken token = {}) {
    co_return co_await shared.wait(token);
}

// Counts how many times counted's body starts; it is global to the test binary, so a test resets
// it before use.
int starts = 0;
QCoro::Task<int> counted(std::chrono::milliseconds delay) {
    ++starts;
    co_return co_await valueAfter(delay, 42);
}

}  // namespace

TEST(CancellationToken, RunsEachCallbackOnceAndAtOnceWhenAlreadyCancelled) {
    CancellationToken token;
    int runs = 0;
    auto first = token.onCancel([&] { ++runs; });
    {
        // This registration is dropped at the end of the block, before the cancel, so its callback
        // never runs and runs stays 1.
        auto dropped = token.onCancel([&] { runs += 100; });
    }
    token.cancel();
    // A second cancel runs no callback again.
    token.cancel();
    EXPECT_EQ(runs, 1);
    // Registering on a token that is already cancelled runs the callback at once.
    auto late = token.onCancel([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_THROW(token.throwIfCancelled(), Cancelled);
}

TEST(CancellationToken, ChildrenFollowTheirParentsButNotTheOtherWay) {
    CancellationToken parent, other;
    auto child = parent.child();
    // linked is cancelled by either parent or other; cancelling other reaches linked but never
    // parent.
    auto linked = parent.linkedWith(other);
    child.cancel();
    EXPECT_FALSE(parent.isCancelled());
    other.cancel();
    EXPECT_TRUE(linked.isCancelled());
    EXPECT_FALSE(parent.isCancelled());

    auto second = parent.child();
    parent.cancel();
    EXPECT_TRUE(second.isCancelled());
    // A child made after its parent is cancelled starts out cancelled.
    EXPECT_TRUE(parent.child().isCancelled());
}

TEST(Sleep, EndsAfterItsTimeOrAtOnceWhenCancelled) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run(valueAfter(30ms, 7)), 7);
    EXPECT_GE(clock.elapsed(), 25);

    CancellationToken token;
    clock.restart();
    QTimer::singleShot(20, [token] { token.cancel(); });
    EXPECT_THROW(run(valueAfter(10s, 7, token)), Cancelled);
    // Far below the 10 s sleep, so the cancel ended the wait rather than its timer.
    EXPECT_LT(clock.elapsed(), 5000);

    EXPECT_THROW(run(valueAfter(10s, 7, token)), Cancelled);  // already cancelled
}

TEST(SharedTask, EveryWaiterGetsTheSameValueFromOneRun) {
    starts = 0;
    auto shared = SharedTask<int>::start(counted(20ms));
    std::vector<QCoro::Task<int>> waiters;
    for (int i = 0; i < 5; ++i) waiters.push_back(await(shared));
    auto outcomes = runAll(std::move(waiters));
    // Five waiters, yet the task body started only once.
    EXPECT_EQ(starts, 1);
    for (auto& outcome : outcomes) EXPECT_EQ(outcome->value, 42);
    // A late waiter finds the outcome at once.
    EXPECT_TRUE(shared.done());
    EXPECT_EQ(run(await(shared)), 42);
}

TEST(SharedTask, EveryWaiterGetsTheSameError) {
    auto shared = SharedTask<int>::start(failAfter(10ms));
    std::vector<QCoro::Task<int>> waiters;
    for (int i = 0; i < 3; ++i) waiters.push_back(await(shared));
    for (auto& outcome : runAll(std::move(waiters))) {
        ASSERT_TRUE(outcome->error);
        EXPECT_THROW(std::rethrow_exception(outcome->error), std::runtime_error);
    }
}

TEST(SharedTask, ACancelledWaiterLeavesTheOthersWaiting) {
    auto shared = SharedTask<int>::start(valueAfter(60ms, 5));
    CancellationToken impatient;
    // Cancels one waiter after 5 ms, long before the 60 ms task ends; the other waiter still gets
    // 5.
    QTimer::singleShot(5, [impatient] { impatient.cancel(); });
    std::vector<QCoro::Task<int>> waiters;
    waiters.push_back(await(shared, impatient));
    waiters.push_back(await(shared));
    auto outcomes = runAll(std::move(waiters));
    ASSERT_TRUE(outcomes[0]->error);
    EXPECT_THROW(std::rethrow_exception(outcomes[0]->error), Cancelled);
    EXPECT_EQ(outcomes[1]->value, 5);
}

namespace {

struct Alive {
    int* count;
    explicit Alive(int* c) : count(c) { ++*count; }
    ~Alive() { --*count; }
};

// Alive counts this coroutine's live frame, so the test can see when the frame is destroyed.
QCoro::Task<void> holding(int* alive, CancellationToken token) {
    Alive guard(alive);
    co_await qv::async::sleepFor(1h, token);
}

}  // namespace

// A cancelled wait resumes its coroutine from the event loop, so its frame lives until the loop
// turns once more; the program's shutdown and the test mains give it those last turns, or the
// frame would stay until exit (the leak checker's finding).
TEST(CancellationToken, ACancelledWaitsFrameGoesWithTheEventLoopsLastTurns) {
    int alive = 0;
    CancellationToken token;
    {
        auto task = holding(&alive, token);
        ASSERT_EQ(alive, 1);
        token.cancel();
    }
    EXPECT_EQ(alive, 1);  // resumption queued, not yet run
    // Runs the queued resumption, which finishes the coroutine and destroys its frame together
    // with the guard.
    qv::async::finishLastTurns();
    EXPECT_EQ(alive, 0);
}
