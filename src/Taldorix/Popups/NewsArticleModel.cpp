/*
 * Runs the article window's fetches. marketArticleFetch adapts the market client to the
 * ArticleFetch callback, and fetchArticle turns any exception into an empty answer. The model
 * numbers each fetch with a generation: fetch raises it, replaces the token and restarts the
 * time-out. finish accepts an answer only while loading and only for the current generation, so a
 * late callback, the timer and destruction all go through that one check.
 */
#include "Taldorix/Popups/NewsArticleModel.h"

#include <QPointer>
#include <QCoroTask>

#include "Taldorix/Market/MarketAPI.h"

namespace qv {

namespace {

QCoro::Task<void> fetchArticle(market::MarketAPI* api, std::string id, async::CancellationToken token,
                               std::function<void(std::optional<DesktopNewsArticle>)> done) {
    std::optional<DesktopNewsArticle> article;
    try {
        article = co_await api->announcement(id, token);
    } catch (...) {
        // Cancellation, network and decode errors all end as no article; done is still called once
        // after the try.
        article.reset();
    }
    done(std::move(article));
}

}  // namespace

ArticleFetch marketArticleFetch(std::function<market::MarketAPI*()> api) {
    return [api](const std::string& id, async::CancellationToken token,
                 std::function<void(std::optional<DesktopNewsArticle>)> done) {
        // With no provider, or no client at this moment, the answer is an immediate failure.
        market::MarketAPI* client = api ? api() : nullptr;
        if (!client) {
            done(std::nullopt);
            return;
        }
        fetchArticle(client, id, std::move(token), std::move(done));
    };
}

NewsArticleModel::NewsArticleModel(DesktopNews news, std::optional<DesktopNewsArticle> article,
                                   bool automaticallyRefresh, ArticleFetch fetch, QObject* parent)
    : QObject(parent),
      news_(std::move(news)),
      article_(std::move(article)),
      automaticallyRefresh_(automaticallyRefresh),
      fetch_(std::move(fetch)) {
    timeout_.setSingleShot(true);
    timeout_.setInterval(defaultTimeoutMs);
    timeout_.setTimerType(Qt::PreciseTimer);
    // The timer passes the generation current when it fires, which is the fetch it was last
    // started for.
    connect(&timeout_, &QTimer::timeout, this, [this] { finish(generation_, std::nullopt); });
}

NewsArticleModel::~NewsArticleModel() {
    // Leaving the window stops its fetch.
    ++generation_;
    // With the generation raised, any callback still in flight fails finish's check; the QPointer
    // in fetch also drops callbacks after destruction.
    token_.cancel();
}

const std::string& NewsArticleModel::body() const {
    static const std::string none;
    return article_ ? article_->body : none;
}

void NewsArticleModel::start() { fetch(); }

void NewsArticleModel::retry() {
    ++retry_;
    fetch();
}

void NewsArticleModel::fetch() {
    // Without automatic refresh the model keeps the article it was given and never loads.
    if (!automaticallyRefresh_) return;
    token_.cancel();
    token_ = async::CancellationToken();
    const int generation = ++generation_;
    loading_ = true;
    failed_ = false;
    timeout_.start();
    emit changed();
    if (!fetch_) {
        finish(generation, std::nullopt);
        return;
    }
    QPointer<NewsArticleModel> self(this);
    fetch_(news_.id, token_, [self, generation](std::optional<DesktopNewsArticle> article) {
        if (self) self->finish(generation, std::move(article));
    });
}

void NewsArticleModel::finish(int generation, std::optional<DesktopNewsArticle> article) {
    // An answer to a request that was superseded, cancelled or timed out changes nothing.
    if (generation != generation_ || !loading_) return;
    timeout_.stop();
    // No article, or one not valid for this announcement's id, counts as failure and cancels the
    // token.
    if (article && article->valid(news_.id)) article_ = std::move(article);
    else {
        failed_ = true;
        token_.cancel();
    }
    loading_ = false;
    emit changed();
}

}  // namespace qv
