#pragma once

// The article window of one announcement: its title and summary at once, the full text
// once fetched, a progress bar while fetching, or a failure text with "Try again". Every
// text from the service is shown as plain text; the body sits in a read-only text box.

#include <QWidget>

#include "Taldorix/Popups/NewsArticleModel.h"
#include "WidgetCore/Preferences.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace qv {

class NewsArticleWindow : public QWidget {
    Q_OBJECT
public:
    NewsArticleWindow(DesktopNews news, std::optional<DesktopNewsArticle> article, bool automaticallyRefresh,
                      ArticleFetch fetch, Preferences preferences, QWidget* parent = nullptr);

    NewsArticleModel& model() { return *model_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* summaryLabel() const { return summary_; }
    QProgressBar* progress() const { return progress_; }
    QTextEdit* body() const { return body_; }
    QLabel* failureLabel() const { return failure_; }
    QPushButton* retryButton() const { return retryButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    Preferences preferences_;
    NewsArticleModel* model_;
    bool started_ = false;
    QLabel* title_;
    QLabel* summary_;
    QProgressBar* progress_;
    QTextEdit* body_;
    QLabel* failure_;
    QPushButton* retryButton_;
};

}  // namespace qv
