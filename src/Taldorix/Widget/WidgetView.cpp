/*
 * Hosts the live or preview widget face. Store, updater and appearance signals go through
 * scheduleRefresh, which coalesces them into one refresh per event-loop turn. refresh builds the
 * target model and present shows it: either the target directly or, during a change between
 * compact and standard, eased in-between models on a 16 ms timer. apply pushes the shown model
 * into the child widgets (the six tool buttons, the header view, one RateCardView per card kept by
 * id, and the footer view) and repaints the face only when more than cards and footer changed.
 * Tool clicks and card hooks reach WidgetActions only while the model is live.
 */
#include "Taldorix/Widget/WidgetView.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include "Platform/Appearance.h"
#include "Taldorix/Updater/UpdateManager.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Widget/RateCardView.h"
#include "Taldorix/Widget/WidgetPainter.h"
#include "Taldorix/Widget/WidgetParts.h"
#include "Taldorix/Texts/WidgetTexts.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

// Whether the faces differ in more than their cards and footer, which repaint on their own.
// Compared in place: the model is built for every store tick while cards move, and copying
// six cards to compare the rest cost more than building them.
bool chromeChanged(WidgetModel& a, WidgetModel& b) {
    // Cards and footer are moved out, blanked on both sides, compared and then moved back. Both
    // models are briefly altered, which is why they are taken by non-const reference.
    std::vector<RateCardModel> cardsA = std::move(a.cards), cardsB = std::move(b.cards);
    WidgetFooterModel footerA = std::move(a.footer), footerB = std::move(b.footer);
    a.cards.clear();
    b.cards.clear();
    a.footer = b.footer = {};
    const bool changed = !(a == b);
    a.cards = std::move(cardsA);
    b.cards = std::move(cardsB);
    a.footer = std::move(footerA);
    b.footer = std::move(footerB);
    return changed;
}

}  // namespace

WidgetView::WidgetView(AppStore& store, WidgetActions actions, std::optional<Preferences> preview, QWidget* parent)
    : QWidget(parent), store_(store), actions_(std::move(actions)), preview_(std::move(preview)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // Button i mirrors tool i, and button 5 is the settings tool. The click reads model_ at click
    // time, so it runs whatever action the current model assigns.
    for (int i = 0; i < 6; ++i) {
        auto* button = new FaceButton(this);
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            const auto& tool = i < 5 ? model_.tools[std::size_t(i)] : model_.settings;
            runTool(tool.action);
        });
        tools_.push_back(button);
    }
    header_ = new WidgetHeaderView(actions_.drag, this);
    layoutTimer_ = new QTimer(this);
    layoutTimer_->setTimerType(Qt::PreciseTimer);
    layoutTimer_->setInterval(16);
    connect(layoutTimer_, &QTimer::timeout, this, &WidgetView::present);
    // The footer's date click opens the calendar only on a live face.
    footer_ = new WidgetFooterView([this] { if (actions_.calendar && model_.live) actions_.calendar(); }, &paints_, this);

    for (auto signal : {&AppStore::preferencesChanged, &AppStore::marketChanged, &AppStore::movementHighlightsChanged,
                        &AppStore::connectedChanged, &AppStore::refreshingChanged, &AppStore::statusChanged,
                        &AppStore::nowChanged, &AppStore::catalogChanged})
        connect(&store_, signal, this, &WidgetView::scheduleRefresh);
    connect(&store_.updater(), &UpdateManager::phaseChanged, this, &WidgetView::scheduleRefresh);
    connect(&AppearanceMonitor::instance(), &AppearanceMonitor::changed, this, &WidgetView::scheduleRefresh);
    // The first refresh runs with made_ still false, so the first face appears without a
    // transition.
    refresh();
}

WidgetView::~WidgetView() = default;

void WidgetView::setPreview(std::optional<Preferences> preview) {
    preview_ = std::move(preview);
    refresh();
}

QWidget* WidgetView::header() const { return header_; }

RateCardView* WidgetView::card(const std::string& id) const {
    for (RateCardView* view : cards_)
        if (view->model().id == id) return view;
    return nullptr;
}

QSize WidgetView::sizeHint() const { return model_.size.toSize(); }

void WidgetView::scheduleRefresh() {
    // pending_ merges a burst of signals into one queued refresh. A direct refresh clears it, so
    // an already queued call then does nothing.
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (pending_) refresh();
    });
}

void WidgetView::refresh() {
    pending_ = false;
    WidgetModel target =
        WidgetModel::make(WidgetInput::from(store_, preview_, hovering_, hoveredCard_, Appearance::current()));
    // Reduced motion cancels any running transition, so the target is shown at once.
    if (target.reduceMotion) {
        layoutFrom_.reset();
        layoutTimer_->stop();
    } else if (made_ && target.compact != target_.compact) {
        layoutFrom_ = model_;  // from where it stands, mid-way included
        layoutClock_.start();
        layoutTimer_->start();
    }
    target_ = std::move(target);
    made_ = true;
    present();
}

void WidgetView::present() {
    if (layoutFrom_) {
        // Elapsed seconds over the 0.18 s duration: after 90 ms, progress is 0.5.
        const double progress = double(layoutClock_.nsecsElapsed()) / 1e9 / WidgetModel::layoutDuration;
        // Until the transition completes, each timer tick shows a blend; at 1 or more the
        // transition ends and the plain target is applied.
        if (progress < 1) return apply(WidgetModel::between(*layoutFrom_, target_, progress));
        layoutFrom_.reset();
        layoutTimer_->stop();
    }
    apply(target_);
}

void WidgetView::apply(WidgetModel model) {
    // Compared before model_ is replaced, so resized reflects this change.
    const bool resized = model.size != model_.size;
    // The qv:: prefix reaches the free function, which the local bool of the same name would
    // otherwise hide.
    const bool chromeChanged = qv::chromeChanged(model, model_);
    model_ = std::move(model);
    if (resized) {
        // The fixed size follows the model, and sizeChanged lets the host resize around it.
        setFixedSize(model_.size.toSize());
        emit sizeChanged(model_.size.toSize());
    }
    if (chromeChanged) {
        // The status may carry a service's text: shown as plain text, never as markup.
        setToolTip(model_.tooltip.isEmpty() ? QString()
                                            : QStringLiteral("<p style='white-space:pre'>") +
                                                  model_.tooltip.toHtmlEscaped() + QStringLiteral("</p>"));
        // Screen readers get the status itself, not the markup that keeps the tooltip plain.
        setAccessibleDescription(model_.tooltip);
        setAccessibleName(model_.accessibleName);
        for (std::size_t i = 0; i < tools_.size(); ++i) {
            const auto& tool = i < 5 ? model_.tools[i] : model_.settings;
            QAbstractButton* button = tools_[i];
            button->setGeometry(tool.frame.toAlignedRect());
            button->setToolTip(tool.help);
            button->setAccessibleName(tool.help);
            button->setEnabled(tool.enabled);
            // The hover tools take clicks only while shown and live; the settings tool always shows.
            const bool shown = i == 5 || model_.toolsClickable || model_.toolsAccessible;
            button->setVisible(shown);
            // Shown but not clickable, as in a preview, the hover tools let clicks fall through to
            // the face beneath.
            button->setAttribute(Qt::WA_TransparentForMouseEvents, i < 5 && !model_.toolsClickable);
        }
        header_->setGeometry(model_.header.frame.toAlignedRect());
        header_->setToolTip(model_.header.tooltip);
        header_->setAccessibleName(model_.header.title);
        header_->setAccessibleDescription(model_.header.dotLabel);
        header_->setEnabledDrag(model_.header.dragHandle, model_.header.dragEnabled);
        // A full repaint is requested only for chrome changes; cards and footer repaint through
        // their own views.
        update();
    }

    // One view per card, kept while the asset stays.
    std::vector<RateCardView*> views;
    for (const RateCardModel& card : model_.cards) {
        RateCardView* view = this->card(card.id);
        // A view found by id is reused unless an earlier card in this pass already claimed it, as
        // with a duplicate id; then a new view is made.
        if (!view || std::find(views.begin(), views.end(), view) != views.end()) {
            RateCardView::Hooks hooks;
            hooks.hover = [this](const std::string& id, bool inside) {
                if (inside) hoveredCard_ = id;
                else if (hoveredCard_ == id) hoveredCard_.clear();
                scheduleRefresh();
            };
            hooks.open = [this](const std::string& id) {
                if (model_.live && actions_.history) actions_.history(id);
            };
            hooks.copy = [this](const std::string& id) {
                if (model_.live) store_.copyPrice(id);
            };
            hooks.share = [this](const RateCardModel& m) { share(m); };
            hooks.paints = &paints_;
            view = new RateCardView(std::move(hooks), this);
            // QWidget::show is named explicitly because RateCardView's own show takes a model and
            // frame.
            view->QWidget::show();
        }
        views.push_back(view);
    }
    // Views no longer matched to a card are deleted later, outside the current event handling.
    for (RateCardView* old : cards_)
        if (std::find(views.begin(), views.end(), old) == views.end()) old->deleteLater();
    cards_ = std::move(views);
    // cards_ now lines up index for index with model_.cards and model_.cardFrames.
    for (std::size_t i = 0; i < cards_.size(); ++i) cards_[i]->show(model_.cards[i], model_.cardFrames[i]);
    footer_->show(model_.footer, model_.footerFrame);
}

void WidgetView::runTool(WidgetTool tool) {
    if (!model_.live) return;
    switch (tool) {
    case WidgetTool::history:
        // The history tool opens the first shown card's asset and does nothing with no cards.
        if (!model_.cards.empty() && actions_.history) actions_.history(model_.cards.front().id);
        break;
    case WidgetTool::website:
        // An openUrl action takes precedence; without one, the system's default handler opens the
        // market website.
        if (actions_.openUrl) actions_.openUrl(marketWebsite());
        else QDesktopServices::openUrl(marketWebsite());
        break;
    case WidgetTool::calendar:
        if (actions_.calendar) actions_.calendar();
        break;
    case WidgetTool::converter:
        if (actions_.converter) actions_.converter();
        break;
    case WidgetTool::hide:
        if (actions_.hide) actions_.hide();
        break;
    case WidgetTool::settings:
        if (actions_.settings) actions_.settings();
        break;
    }
}

// No share sheet on the Linux desktop: the text goes to the clipboard, and a brief note says so.
void WidgetView::share(const RateCardModel& card) {
    // Sharing works only on a live face and for a card whose menu shows sharing; an injected
    // copyText action takes the place of the system clipboard.
    if (!model_.live || !card.menu.shareVisible) return;
    if (actions_.copyText) actions_.copyText(card.shareText);
    else if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(card.shareText);
    if (RateCardView* view = this->card(card.id)) {
        const QString note = Texts::qtext(store_.preferences().language, Texts::Widget::shareCopied);
        // The note shows at the card's centre for 1800 ms.
        QToolTip::showText(view->mapToGlobal(view->rect().center()), note, view, {}, 1800);
    }
}

void WidgetView::paintEvent(QPaintEvent* event) {
    ++paints_;
    QPainter painter(this);
    // The background is always painted, because moving cards expose the translucent face beneath
    // them.
    paintWidgetBackground(painter, model_);
    // Every frame of a moving card repaints the translucent face under it; the toolbar lies
    // apart from the cards, so it is drawn only when it is among what needs painting.
    QRectF toolbar = model_.settings.frame.united(model_.header.frame);
    for (const auto& tool : model_.tools) toolbar = toolbar.united(tool.frame);
    for (const QRectF& part : {model_.header.titleFrame, model_.header.dotFrame, model_.header.iconFrame})
        toolbar = toolbar.united(part);
    // A 2-pixel margin around the toolbar's united frames catches edge pixels; any repaint outside
    // it stops after the background.
    if (!event->region().intersects(toolbar.adjusted(-2, -2, 2, 2).toAlignedRect())) return;
    if (model_.toolOpacity > 0) {
        // Opacity is reset before the settings tool, which is always drawn fully opaque.
        painter.setOpacity(model_.toolOpacity);
        for (int i = 0; i < int(model_.tools.size()); ++i) paintWidgetTool(painter, model_, i);
        painter.setOpacity(1);
    }
    paintWidgetTool(painter, model_, 5);
    paintWidgetHeader(painter, model_);
}

void WidgetView::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    // Entering refreshes at once rather than scheduling, so the hover tools appear without waiting
    // a loop turn.
    refresh();
    QWidget::enterEvent(event);
}

void WidgetView::leaveEvent(QEvent* event) {
    hovering_ = false;
    // Leaving also forgets the hovered card, so no card stays highlighted after the pointer exits.
    hoveredCard_.clear();
    refresh();
    QWidget::leaveEvent(event);
}

}  // namespace qv
