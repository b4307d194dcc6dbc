#include "Taldorix/Popups/Views/NewsArticleWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Kit/OutsideText.h"
#include "Taldorix/Texts/PopupsTexts.h"

namespace qv {
namespace {

QLabel* plainLabel(const QFont& font, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFont(font);
    return label;
}

}  // namespace

NewsArticleWindow::NewsArticleWindow(DesktopNews news, std::optional<DesktopNewsArticle> article,
                                     bool automaticallyRefresh, ArticleFetch fetch, Preferences preferences,
                                     QWidget* parent)
    : QWidget(parent),
      preferences_(std::move(preferences)),
      model_(new NewsArticleModel(std::move(news), std::move(article), automaticallyRefresh, std::move(fetch), this)) {
    const Language language = preferences_.language;
    const Palette palette(preferences_, Appearance::current().dark);
    setLayoutDirection(language.rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    QPalette colours = this->palette();
    for (auto role : {QPalette::Window, QPalette::Base}) colours.setColor(role, palette.background);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) colours.setColor(role, palette.foreground);
    colours.setColor(QPalette::Button, palette.card);
    colours.setColor(QPalette::Highlight, palette.accent);
    setPalette(colours);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(20);
    title_ = plainLabel(WidgetFont::font(24, true), this);
    summary_ = plainLabel(WidgetFont::font(15, true), this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(6);
    progress_->setAccessibleName(Texts::qtext(language, Texts::Popups::loading));
    body_ = new QTextEdit(this);
    body_->setReadOnly(true);
    body_->setAcceptRichText(false);
    body_->setFrameShape(QFrame::NoFrame);
    body_->document()->setDocumentMargin(0);
    body_->setFont(WidgetFont::font(16, false));
    body_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    failure_ = plainLabel(font(), this);
    failure_->setText(Texts::qtext(language, Texts::Popups::articleFailed));
    retryButton_ = new QPushButton(Texts::qtext(language, Texts::Popups::tryAgain), this);
    retryButton_->setAccessibleName(retryButton_->text());
    for (QWidget* w : {static_cast<QWidget*>(title_), static_cast<QWidget*>(summary_),
                       static_cast<QWidget*>(progress_), static_cast<QWidget*>(body_),
                       static_cast<QWidget*>(failure_)})
        layout->addWidget(w);
    layout->addWidget(retryButton_, 0, Qt::AlignLeading);
    layout->addStretch(1);
    connect(retryButton_, &QPushButton::clicked, model_, &NewsArticleModel::retry);
    connect(model_, &NewsArticleModel::changed, this, &NewsArticleWindow::refresh);
    resize(560, 620);
    refresh();
}

void NewsArticleWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    model_->start();
}

void NewsArticleWindow::refresh() {
    const auto& m = *model_;
    title_->setText(kit::outsideText(QString::fromStdString(m.title())));
    summary_->setText(kit::outsideText(QString::fromStdString(m.summary())));
    setWindowTitle(title_->text());
    progress_->setVisible(m.loading());
    const QString body = QString::fromStdString(m.body());
    if (body_->toPlainText() != body) {
        // Fed as plain text: markup and links in the article stay literal.
        body_->setPlainText(body);
        QTextBlockFormat spacing;
        spacing.setLineHeight(8, QTextBlockFormat::LineDistanceHeight);
        QTextCursor cursor(body_->document());
        cursor.select(QTextCursor::Document);
        cursor.mergeBlockFormat(spacing);
    }
    body_->setVisible(!body.isEmpty());
    failure_->setVisible(m.failed());
    retryButton_->setVisible(m.failed());
    layout()->invalidate();
}

}  // namespace qv
