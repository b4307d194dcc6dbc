/*
 * Runs one opening of the converter: every input goes through update(), which compares the request
 * key before and after the change, restarts the reload when it moved and emits changed when the
 * state differs at all. The reload is a coroutine loop that loads quotes through the model, sleeps
 * on the injected clock and repeats until its token is cancelled. A separate repeating tick only
 * emits changed, so screen() works the result out again against the clock's current time. Each
 * restart cancels the running token and starts a new loop; destruction cancels the token and drops
 * the tick.
 */
#include "Taldorix/Converter/ConverterSession.h"

#include <coroutine>

#include <QPointer>

#include "Platform/Clock.h"
#include "Taldorix/Async/Wake.h"
#include "Taldorix/Store/AppStore.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

// Waits `seconds` of `clock` (so tests move time by hand); throws Cancelled when `token` is
// cancelled first.
class ClockSleep {
public:
    ClockSleep(Clock& clock, double seconds, async::CancellationToken token)
        : clock_(clock), seconds_(seconds), token_(std::move(token)) {}

    // An already cancelled token skips suspending, and await_resume then throws at once.
    bool await_ready() const { return token_.isCancelled(); }

    // The timer and the cancel registration both post the same shared Wake; their lambdas hold
    // their own copies of it, and whichever fires first resumes the coroutine.
    void await_suspend(std::coroutine_handle<> handle) {
        wake_ = std::make_shared<async::Wake>();
        wake_->handle = handle;
        auto wake = wake_;
        // Woken from the event loop: the timer is destroyed on resumption, never inside its
        // own callback.
        timer_ = clock_.repeat(seconds_, [wake](Instant) { async::Wake::post(wake); });
        registration_ = token_.onCancel([wake] { async::Wake::post(wake); });
    }

    // The registration and the timer are dropped before checking the token, so a wake that came
    // from cancellation turns into the Cancelled exception here.
    void await_resume() {
        registration_.reset();
        timer_.reset();
        token_.throwIfCancelled();
    }

private:
    Clock& clock_;
    double seconds_;
    async::CancellationToken token_;
    std::shared_ptr<async::Wake> wake_;
    std::unique_ptr<RepeatingTimer> timer_;
    async::CancellationToken::Registration registration_;
};

}  // namespace

ConverterSession::ConverterSession(AppStore& store, Options options, ConverterState initial, QObject* parent)
    : QObject(parent),
      store_(store),
      options_(std::move(options)),
      state_(std::move(initial)),
      model_(new ConverterModel({}, "vantiro", this)) {
    // Without an injected clock the session uses the system clock; screen() and both timers read
    // options_.clock, so it must be set from here on.
    if (!options_.clock) options_.clock = std::make_shared<SystemClock>();
    // Every opening starts on the maker's own source, whatever the settings say.
    state_.source = "vantiro";
    // Model changes and preference changes (language, calendar) both re-emit changed, because
    // screen() depends on all of them.
    connect(model_, &ConverterModel::changed, this, &ConverterSession::changed);
    connect(&store_, &AppStore::preferencesChanged, this, &ConverterSession::changed);
}

// Cancelling first ends any running reload loop at its next check; the QPointer in the loop covers
// the object being gone.
ConverterSession::~ConverterSession() {
    token_.cancel();
    tick_.reset();
}

void ConverterSession::start() {
    if (started_) return;
    started_ = true;
    QPointer<ConverterSession> self(this);
    // The lambda checks the QPointer, so a tick that arrives after the session is destroyed emits
    // nothing.
    tick_ = options_.clock->repeat(options_.tickSeconds, [self](Instant) {
        if (self) emit self->changed();
    });
    restartReload();
}

Language ConverterSession::language() const { return store_.preferences().language; }

ConverterScreen ConverterSession::screen() const {
    const QuoteState quotes{model_->rates(), model_->loading(), model_->failed()};
    return describe(state_, quotes, language(), store_.preferences().calendar, options_.clock->now(),
                    options_.catalog);
}

// For example, setAmount leaves the key alone and only emits changed, while choosing a new `from`
// moves the key and starts a new load. Before start() no reload runs, and start() loads whatever
// the state holds then.
template <typename Change>
void ConverterSession::update(Change change) {
    const std::string key = state_.requestKey();
    const ConverterState before = state_;
    change();
    if (started_ && state_.requestKey() != key) restartReload();
    if (!(state_ == before)) emit changed();
}

void ConverterSession::setAmount(std::string text) {
    update([&] { state_.setAmount(std::move(text)); });
}

void ConverterSession::swap() {
    update([&] { state_.swap(options_.catalog); });
}

void ConverterSession::openChooser(bool isFrom) {
    update([&] { state_.chooser = isFrom; });
}

void ConverterSession::closeChooser() {
    update([&] { state_.chooser.reset(); });
}

void ConverterSession::choose(const std::string& id) {
    update([&] { state_.choose(id, options_.catalog); });
}

void ConverterSession::setSource(std::string key) {
    update([&] { state_.setSource(std::move(key)); });
}

void ConverterSession::refresh() {
    // Refresh is offered only while no load runs.
    if (model_->loading()) return;
    update([&] { state_.pressRefresh(); });
}

// The screen is taken before marking copied, so the returned text is the one shown; a failed
// result returns empty and leaves the state untouched.
std::string ConverterSession::copyResult() {
    const ConverterScreen now = screen();
    if (!now.result.success) return {};
    update([&] { state_.copied = true; });
    return now.result.shareText;
}

void ConverterSession::restartReload() {
    token_.cancel();
    token_ = async::CancellationToken();
    // The returned task is not kept; the loop runs on from its own suspensions, holding a copy of
    // the new token.
    reloadLoop(token_);
}

QCoro::Task<void> ConverterSession::reloadLoop(async::CancellationToken token) {
    QPointer<ConverterSession> self(this);
    while (!token.isCancelled()) {
        // The store view is rebuilt on each round so settings changed between loads are used; an
        // injected prices request replaces the store's.
        ConverterStoreView view = ConverterStoreView::of(store_, options_.catalog);
        if (options_.prices) view.prices = options_.prices;
        ++loads_;
        co_await model_->load(state_.from, state_.to, state_.source, std::move(view), token);
        // While the load ran the session may have been destroyed or the key moved; in either case
        // the loop returns without touching members.
        if (!self || token.isCancelled()) co_return;
        try {
            co_await ClockSleep(*options_.clock, options_.reloadSeconds, token);
        } catch (...) {
            co_return;
        }
        if (!self) co_return;
    }
}

}  // namespace qv
