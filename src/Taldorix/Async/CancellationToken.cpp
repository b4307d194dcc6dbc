/*
 * Implements the shared cancellation flag: each copy of a token points to one State holding the
 * flag, the pending callbacks keyed by id, and the registrations that tie a derived token to its
 * sources. onCancel stores a callback and returns a Registration that holds only a weak pointer,
 * so dropping it removes the callback while the state lives and does nothing once the state is
 * gone. cancel sets the flag once and runs the callbacks. child and linkedWith pass cancellation
 * on through such callbacks.
 */
#include "Taldorix/Async/CancellationToken.h"

#include <utility>
#include <vector>

#include "Taldorix/Texts/ErrorTexts.h"

namespace qv::async {

// The catalogue's texts are literals, so the view ends with their terminating NUL.
const char* Cancelled::what() const noexcept { return Texts::neutralText(Texts::Errors::operationCancelled).data(); }

struct CancellationToken::State {
    bool cancelled = false;
    // Ids start at 1 because a Registration with id 0 counts as empty, and reset skips it.
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
    std::vector<Registration> links;  // keeps a child registered with its parents while it lives

    void remove(std::uint64_t id) {
        for (auto it = callbacks.begin(); it != callbacks.end(); ++it) {
            if (it->first == id) {
                callbacks.erase(it);
                return;
            }
        }
    }
};

CancellationToken::Registration::Registration(std::weak_ptr<void> state, std::uint64_t id)
    : state_(std::move(state)), id_(id) {}

CancellationToken::Registration::Registration(Registration&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CancellationToken::Registration& CancellationToken::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        reset();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

CancellationToken::Registration::~Registration() { reset(); }

// A registration that outlives its token finds the weak pointer expired and only clears itself.
void CancellationToken::Registration::reset() {
    if (id_ != 0) {
        if (auto locked = state_.lock())
            static_cast<CancellationToken::State*>(locked.get())->remove(id_);
    }
    state_.reset();
    id_ = 0;
}

CancellationToken::CancellationToken() : state_(std::make_shared<State>()) {}

void CancellationToken::cancel() const {
    if (state_->cancelled) return;
    state_->cancelled = true;
    // Callbacks may register or drop registrations while they run: work on a detached list,
    // and keep the state alive in case a callback releases the last other owner.
    auto keep = state_;
    // Clearing leaves the list empty rather than moved-from. A callback that resets a registration
    // during the run then finds nothing to remove, and a new onCancel runs at once because the
    // flag is already set.
    auto callbacks = std::move(state_->callbacks);
    state_->callbacks.clear();
    for (auto& [id, callback] : callbacks) callback();
}

bool CancellationToken::isCancelled() const { return state_->cancelled; }

void CancellationToken::throwIfCancelled() const {
    if (state_->cancelled) throw Cancelled();
}

CancellationToken::Registration CancellationToken::onCancel(std::function<void()> callback) const {
    // Already cancelled: the callback runs now, and the returned empty Registration (id 0) has
    // nothing to remove.
    if (state_->cancelled) {
        callback();
        return {};
    }
    auto id = state_->nextId++;
    state_->callbacks.emplace_back(id, std::move(callback));
    // The state is erased to void so Registration can hold it without knowing State's layout.
    return Registration(std::weak_ptr<void>(std::static_pointer_cast<void>(state_)), id);
}

CancellationToken CancellationToken::child() const {
    CancellationToken token;
    std::weak_ptr<State> weak = token.state_;
    // The parent's callback holds only a weak pointer to the child, so the parent never keeps the
    // child alive. The child keeps the Registration in links, so the callback is dropped when the
    // child's state dies.
    token.state_->links.push_back(onCancel([weak] {
        if (auto state = weak.lock()) CancellationToken(state).cancel();
    }));
    return token;
}

CancellationToken CancellationToken::linkedWith(const CancellationToken& other) const {
    CancellationToken token = child();
    std::weak_ptr<State> weak = token.state_;
    // A second link on `other`, so whichever source cancels first cancels the token. The flag
    // check in cancel turns the later call into a no-op.
    token.state_->links.push_back(other.onCancel([weak] {
        if (auto state = weak.lock()) CancellationToken(state).cancel();
    }));
    return token;
}

}  // namespace qv::async
