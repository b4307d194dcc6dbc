#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace qv::async {

// Thrown by an awaited operation that stopped because its token was cancelled.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override;
};

// A shared flag that many operations watch. Copies share the same flag. Cancelling runs the
// registered callbacks once, on the cancelling thread; callbacks should only set work in
// motion (abort a reply, post a wake-up), never resume a waiting coroutine themselves.
class CancellationToken {
public:
    // Removes its callback when destroyed (or when `reset`), whichever comes first.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&&) noexcept;
        Registration& operator=(Registration&&) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();
        void reset();

    private:
        friend class CancellationToken;
        Registration(std::weak_ptr<void> state, std::uint64_t id);
        std::weak_ptr<void> state_;
        std::uint64_t id_ = 0;
    };

    CancellationToken();

    void cancel() const;
    bool isCancelled() const;
    void throwIfCancelled() const;

    // Runs `callback` when the token is cancelled; at once when it already is.
    [[nodiscard]] Registration onCancel(std::function<void()> callback) const;

    // A new token that is cancelled together with this one, and can also be cancelled alone.
    CancellationToken child() const;
    // A new token cancelled by either this one or `other`.
    CancellationToken linkedWith(const CancellationToken& other) const;

    bool operator==(const CancellationToken& other) const { return state_ == other.state_; }

private:
    struct State;
    explicit CancellationToken(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace qv::async
