#pragma once

// A task many callers can await: it runs once, and every waiter gets the same result or the
// same error. A waiter whose own token is cancelled stops waiting; the task goes on for the
// others. (A QCoro task can be awaited only once.)

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <QCoroTask>
#include <QTimer>

#include "Taldorix/Async/CancellationToken.h"

namespace qv::async {

template <typename T>
class SharedTask {
public:
    // An empty handle: `valid()` is false.
    SharedTask() = default;

    // Starts `task` and shares its outcome. The task runs at once, so it may already be done
    // when this returns.
    static SharedTask start(QCoro::Task<T> task) {
        SharedTask shared;
        shared.state_ = std::make_shared<State>();
        drive(shared.state_, std::move(task));
        return shared;
    }

    bool valid() const { return state_ != nullptr; }
    bool done() const { return state_ && state_->outcome.has_value(); }
    bool sameAs(const SharedTask& other) const { return state_ == other.state_; }

    // Awaits the outcome: a copy of the value, or the task's error rethrown. Throws Cancelled
    // when `token` is cancelled first.
    auto wait(CancellationToken token = {}) const { return Awaiter{state_, std::move(token)}; }

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        bool resumed = false;
        void resume() {
            if (resumed) return;
            resumed = true;
            handle.resume();
        }
    };

    struct State {
        std::optional<std::variant<T, std::exception_ptr>> outcome;
        std::vector<std::shared_ptr<Waiter>> waiters;
    };

    static QCoro::Task<void> drive(std::shared_ptr<State> state, QCoro::Task<T> task) {
        try {
            state->outcome.emplace(std::in_place_index<0>, co_await task);
        } catch (...) {
            state->outcome.emplace(std::in_place_index<1>, std::current_exception());
        }
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        for (auto& waiter : waiters) waiter->resume();
    }

    class Awaiter {
    public:
        Awaiter(std::shared_ptr<State> state, CancellationToken token)
            : state_(std::move(state)), token_(std::move(token)) {}

        bool await_ready() const { return state_->outcome.has_value() || token_.isCancelled(); }

        void await_suspend(std::coroutine_handle<> handle) {
            waiter_ = std::make_shared<Waiter>();
            waiter_->handle = handle;
            state_->waiters.push_back(waiter_);
            std::weak_ptr<Waiter> weak = waiter_;
            registration_ = token_.onCancel([weak] {
                QTimer::singleShot(0, [weak] {
                    if (auto waiter = weak.lock()) waiter->resume();
                });
            });
        }

        T await_resume() {
            registration_.reset();
            if (waiter_) {
                auto& list = state_->waiters;
                for (auto it = list.begin(); it != list.end(); ++it) {
                    if (*it == waiter_) {
                        list.erase(it);
                        break;
                    }
                }
            }
            if (!state_->outcome) throw Cancelled();
            if (state_->outcome->index() == 1) std::rethrow_exception(std::get<1>(*state_->outcome));
            return std::get<0>(*state_->outcome);
        }

    private:
        std::shared_ptr<State> state_;
        CancellationToken token_;
        std::shared_ptr<Waiter> waiter_;
        CancellationToken::Registration registration_;
    };

    std::shared_ptr<State> state_;
};

}  // namespace qv::async
