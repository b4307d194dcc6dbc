/*
 * Builds the article window: a borderless scroll area fills it and scrolls one page that stacks
 * the title, summary, busy bar, body, failure text and retry button. The NewsArticleModel holds
 * the content, and its changed signal drives refresh, which copies the title, summary, body and
 * loading or failed state into the widgets. applyLook sets colours, fonts, direction and the
 * localized texts from the preferences and the current appearance. It runs at construction, on
 * each appearance change and from setPreferences. The model is started only on the first show, so
 * a window that is built but never shown never calls start.
 */
#include "Taldorix/Popups/Views/NewsArticleWindow.h"

#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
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

// Plain text format keeps markup in service text literal, and word wrap lets the label grow
// downward within the page's column instead of widening it.
QLabel* plainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// The body as tall as its text at the width it is given: the window's scroll view scrolls
// it with the title and summary, so it needs no scroll bar of its own and is never cut.
class ArticleBody final : public QTextEdit {
public:
    // Fixed vertical policy lets the layout take its height from fit(). The documentSizeChanged
    // hookup refits after every reflow of the text, not only after resizes.
    explicit ArticleBody(QWidget* parent) : QTextEdit(parent) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fit(); });
    }

protected:
    // A new width rewraps the text, so the height is computed again after the base class has
    // handled the resize.
    void resizeEvent(QResizeEvent* event) override {
        QTextEdit::resizeEvent(event);
        fit();
    }

private:
    void fit() {
        // Rounded up so the last line is never cut. For example, a document 301.2 px tall with a 1
        // px frame gives 302 + 2 = 304.
        const int height = int(std::ceil(document()->size().height())) + 2 * frameWidth();
        // Skipping an unchanged height avoids another layout pass, which would resize the body and
        // call fit again.
        if (height != maximumHeight() || height != minimumHeight()) setFixedHeight(height);
    }
};

}  // namespace

// The model is parented to the window, so Qt deletes it with the window.
NewsArticleWindow::NewsArticleWindow(DesktopNews news, std::optional<DesktopNewsArticle> article,
                                     bool automaticallyRefresh, ArticleFetch fetch, Preferences preferences,
                                     QWidget* parent)
    : QWidget(parent),
      preferences_(std::move(preferences)),
      model_(new NewsArticleModel(std::move(news), std::move(article), automaticallyRefresh, std::move(fetch), this)) {
    // Needed so the window paints the Window colour that applyLook sets.
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Widget-resizable makes the page track the viewport's width. With the horizontal bar off,
    // long text wraps instead of scrolling sideways.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll_);

    auto* page = new QWidget(scroll_);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(20);
    title_ = plainLabel(page);
    summary_ = plainLabel(page);
    progress_ = new QProgressBar(page);
    // A 0..0 range makes the bar an indeterminate busy indicator.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(6);
    body_ = new ArticleBody(page);
    body_->setReadOnly(true);
    body_->setAcceptRichText(false);
    body_->setFrameShape(QFrame::NoFrame);
    // With no document margin, the body's text starts at the same inset as the labels above it.
    body_->document()->setDocumentMargin(0);
    body_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    failure_ = plainLabel(page);
    retryButton_ = new QPushButton(page);
    // The order added here is the top-to-bottom order on the page.
    for (QWidget* w : {static_cast<QWidget*>(title_), static_cast<QWidget*>(summary_),
                       static_cast<QWidget*>(progress_), static_cast<QWidget*>(body_),
                       static_cast<QWidget*>(failure_)})
        layout->addWidget(w);
    // Leading alignment keeps the button at its own size instead of stretching, and puts it on the
    // right in a right-to-left layout.
    layout->addWidget(retryButton_, 0, Qt::AlignLeading);
    // The trailing stretch holds everything at the top when the page is shorter than the viewport.
    layout->addStretch(1);
    scroll_->setWidget(page);
    // The page paints nothing, so the viewport's fill set in applyLook shows through.
    page->setAutoFillBackground(false);

    connect(retryButton_, &QPushButton::clicked, model_, &NewsArticleModel::retry);
    connect(model_, &NewsArticleModel::changed, this, &NewsArticleWindow::refresh);
    connect(&AppearanceMonitor::instance(), &AppearanceMonitor::changed, this, &NewsArticleWindow::applyLook);
    resize(560, 620);
    // The look comes first so that the first refresh already lays out with the final fonts and
    // texts.
    applyLook();
    refresh();
}

// Only the look is redone; the model's content is left as it is.
void NewsArticleWindow::setPreferences(Preferences preferences) {
    preferences_ = std::move(preferences);
    applyLook();
}

void NewsArticleWindow::applyLook() {
    const Language language = preferences_.language;
    const Palette palette(preferences_, Appearance::current().dark);
    setLayoutDirection(language.rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // Starting from the current palette keeps the defaults for every role not set below.
    QPalette colours = this->palette();
    for (auto role : {QPalette::Window, QPalette::Base}) colours.setColor(role, palette.background);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(role, palette.foreground);
    colours.setColor(QPalette::Button, palette.card);
    colours.setColor(QPalette::Highlight, palette.accent);
    setPalette(colours);
    // Window and Base both get the background colour, so the viewport's fill matches the window.
    scroll_->viewport()->setAutoFillBackground(true);
    title_->setFont(WidgetFont::font(24, true));
    summary_->setFont(WidgetFont::font(15, true));
    body_->setFont(WidgetFont::font(16, false));
    // The bar shows no text, so its accessible name is what a screen reader announces while
    // loading.
    progress_->setAccessibleName(Texts::qtext(language, Texts::Popups::loading));
    failure_->setText(Texts::qtext(language, Texts::Popups::articleFailed));
    retryButton_->setText(Texts::qtext(language, Texts::Popups::tryAgain));
    retryButton_->setAccessibleName(retryButton_->text());
}

void NewsArticleWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Hiding and showing the window again must not start the model a second time.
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
    // Resetting identical text on every change signal would drop the reader's selection and redo
    // the spacing for nothing.
    if (body_->toPlainText() != body) {
        // Fed as plain text: markup and links in the article stay literal.
        body_->setPlainText(body);
        QTextBlockFormat spacing;
        // Adds 8 px between lines. Selecting the whole document applies it to every paragraph at
        // once.
        spacing.setLineHeight(8, QTextBlockFormat::LineDistanceHeight);
        QTextCursor cursor(body_->document());
        cursor.select(QTextCursor::Document);
        cursor.mergeBlockFormat(spacing);
    }
    // An empty body is hidden so it leaves no blank gap and extra spacing in the column.
    body_->setVisible(!body.isEmpty());
    // The failure text and the retry button appear and disappear together, driven only by the
    // model's failed state.
    failure_->setVisible(m.failed());
    retryButton_->setVisible(m.failed());
}

}  // namespace qv
