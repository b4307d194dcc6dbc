#pragma once

// The article window of one announcement: its title and summary at once, the full text
// once fetched, a progress bar while fetching, or a failure text with "Try again", all in
// one scroll view that fills the window. Every text from the service is shown as plain
// text; the body is a read-only text as tall as its text, without a scroll bar of its own.
// Texts, colours and direction follow the settings and the desktop's appearance.

#include <QWidget>

#include "Taldorix/Popups/NewsArticleModel.h"
#include "WidgetCore/Preferences.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTextEdit;

namespace qv {

class NewsArticleWindow : public QWidget {
    Q_OBJECT
public:
    NewsArticleWindow(DesktopNews news, std::optional<DesktopNewsArticle> article, bool automaticallyRefresh,
                      ArticleFetch fetch, Preferences preferences, QWidget* parent = nullptr);

    // The settings changed while the window is open: its texts, colours and direction follow.
    void setPreferences(Preferences preferences);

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
    void applyLook();

    Preferences preferences_;
    NewsArticleModel* model_;
    bool started_ = false;
    QScrollArea* scroll_;
    QLabel* title_;
    QLabel* summary_;
    QProgressBar* progress_;
    QTextEdit* body_;
    QLabel* failure_;
    QPushButton* retryButton_;
};

}  // namespace qv
