#pragma once

// The article window's state: the announcement, the fetched article, whether a fetch runs
// or failed. Each fetch supersedes the one before: an answer of an older fetch is ignored,
// and a fetch that neither answers nor fails within its time-out counts as failed.

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QTimer>

#include "Taldorix/Async/CancellationToken.h"
#include "WidgetCore/DesktopNews.h"
#include "WidgetCore/DesktopNewsArticle.h"

namespace qv {

namespace market {
class MarketAPI;
}

// Fetches the article of `id` and calls `done` once, on the main thread: the article, or
// nothing on any failure.
using ArticleFetch = std::function<void(const std::string& id, async::CancellationToken token,
                                        std::function<void(std::optional<DesktopNewsArticle>)> done)>;

// Through the market client of the moment (none: every fetch fails).
ArticleFetch marketArticleFetch(std::function<market::MarketAPI*()> api);

class NewsArticleModel : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMs = 30000;

    NewsArticleModel(DesktopNews news, std::optional<DesktopNewsArticle> article, bool automaticallyRefresh,
                     ArticleFetch fetch, QObject* parent = nullptr);
    ~NewsArticleModel() override;

    const DesktopNews& news() const { return news_; }
    const std::optional<DesktopNewsArticle>& article() const { return article_; }
    bool loading() const { return loading_; }
    bool failed() const { return failed_; }
    int retries() const { return retry_; }

    const std::string& title() const { return article_ ? article_->title : news_.title; }
    const std::string& summary() const { return article_ ? article_->summary : news_.summary; }
    const std::string& body() const;

    // Starts the first fetch (when the window shows).
    void start();
    // "Try again": a new fetch; the one running is cancelled and its answer ignored.
    void retry();
    void setTimeout(int milliseconds) { timeout_.setInterval(milliseconds); }

signals:
    void changed();

private:
    void fetch();
    void finish(int generation, std::optional<DesktopNewsArticle> article);

    DesktopNews news_;
    std::optional<DesktopNewsArticle> article_;
    bool automaticallyRefresh_;
    ArticleFetch fetch_;
    bool loading_ = false;
    bool failed_ = false;
    int retry_ = 0;
    int generation_ = 0;
    async::CancellationToken token_;
    QTimer timeout_;
};

}  // namespace qv
