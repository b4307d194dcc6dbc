/*
 * Shows one asset's price history and keeps it loaded while the window is on screen. Signals from
 * the model, the store and the scheme watcher lead to renderChart, which hands the summary to the
 * chart and marks the day rows stale, and to render, which asks HistoryWindowModel::describe for
 * plain texts and states and puts them on the widgets. Each load is one coroutine: restart cancels
 * the current token, records the request id and starts cycle, which refreshes the model and then
 * sleeps the reload interval until it is cancelled or the window is gone. Showing the window
 * starts a load and hiding it stops the load.
 */
#include "Taldorix/History/HistoryWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

#include <chrono>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Taldorix/Async/Awaiters.h"
#include "Taldorix/Calendar/NativeEmptyState.h"
#include "Taldorix/History/HistoryChart.h"
#include "Taldorix/History/HistoryChartView.h"
#include "Taldorix/History/HistoryDayList.h"
#include "Taldorix/Kit/FittedLabel.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/ProminentButton.h"
#include "Taldorix/Kit/SaveDialog.h"
#include "Taldorix/Kit/SchemeWatcher.h"
#include "Taldorix/Kit/SegmentedControl.h"
#include "Taldorix/Kit/Spinner.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Texts/HistoryTexts.h"
#include "WidgetCore/MarketState.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString qt(const std::string& text) { return QString::fromStdString(text); }

// Linear scan of the catalog. Null when the id is absent, and describe then uses the raw asset id
// as the name.
const Asset* findAsset(const AppStore& store, const std::string& id) {
    for (const Asset& asset : store.catalog())
        if (asset.id == id) return &asset;
    return nullptr;
}

}  // namespace

HistoryWindow::HistoryWindow(AppStore& store, std::string assetId, std::unique_ptr<HistoryModel> model,
                             bool automaticallyRefresh, QWidget* parent)
    : QWidget(parent),
      store_(store),
      assetId_(std::move(assetId)),
      model_(model ? std::move(model) : std::make_unique<HistoryModel>()),
      automaticallyRefresh_(automaticallyRefresh),
      source_(store.preferences().source) {
    // build creates every widget pointer that the connections and applyLook below use, so it has
    // to run before them.
    build();
    // The default chooser opens a save dialog with the export title, the suggested name, the CSV
    // filter and the "csv" extension. `chosen` receives an optional path. setChooser can replace
    // this.
    choose_ = [this](const QString& name, std::function<void(std::optional<std::filesystem::path>)> chosen) {
        const Language language = store_.preferences().language;
        auto* dialog = new kit::SaveDialog(
            this, {Texts::qtext(language, Texts::History::exportCsv), name,
                   Texts::qtext(language, Texts::History::csvFilter), QStringLiteral("csv"), {}});
        dialog->present(std::move(chosen));
    };

    // The segment index maps through periods {1, 7, 30}. The clamp keeps any index on 0..2, so -1
    // gives 1 day and 5 gives 30.
    connect(period_, &kit::SegmentedControl::currentChanged, this,
            [this](int index) { setDays(HistoryWindowModel::periods[std::clamp(index, 0, 2)]); });
    // Refresh and retry both go through reload, so both bump the refresh counter and give a new
    // request id.
    connect(refreshButton_, &QToolButton::clicked, this, &HistoryWindow::reload);
    connect(retryButton_, &QPushButton::clicked, this, &HistoryWindow::reload);
    connect(exportButton_, &QToolButton::clicked, this, &HistoryWindow::exportHistory);
    // A hover change only redraws the price line, not the whole view.
    connect(chart_, &HistoryChartView::hoveredChanged, this, &HistoryWindow::renderPrice);

    // Every published field of the model redraws; a new answer also drops the hover.
    connect(model_.get(), &HistoryModel::summaryChanged, this, [this] {
        // renderChart runs first because it sets rowsDirty_, and render then rebuilds the day list
        // from the new summary.
        renderChart();
        render();
    });
    connect(model_.get(), &HistoryModel::lastUpdatedChanged, this, [this] {
        chart_->clearHover();
        render();
    });
    // Loading and error only change texts and the panel, so the chart data and rows are left
    // alone.
    connect(model_.get(), &HistoryModel::loadingChanged, this, &HistoryWindow::render);
    connect(model_.get(), &HistoryModel::errorChanged, this, &HistoryWindow::render);

    connect(&store_, &AppStore::preferencesChanged, this, [this] {
        // Language, calendar and palette all feed applyLook, the chart's labels and the texts, so
        // all three steps run on any preference change.
        applyLook();
        renderChart();
        render();
        // A new rate source is a new request.
        if (store_.preferences().source != source_) {
            // source_ is updated before restart so that the request id built there carries the new
            // source.
            source_ = store_.preferences().source;
            restart();
        }
    });
    connect(&store_, &AppStore::catalogChanged, this, [this] {
        // A catalog change can change the asset's title and price format, so the rows are rebuilt
        // while the chart keeps its data.
        rowsDirty_ = true;
        render();
    });
    // Only the tether dollar line depends on market rates.
    connect(&store_, &AppStore::marketChanged, this, &HistoryWindow::renderDollar);
    connect(scheme_, &kit::SchemeWatcher::schemeChanged, this, [this] {
        applyLook();
        render();
    });

    // This first draw shows what the model holds. No load starts here; restart needs the window to
    // be visible, and showEvent starts it.
    applyLook();
    renderChart();
    render();
}

// Cancels the running cycle's token. Because the coroutine can outlive the window, cycle also
// checks its QPointer after each await.
HistoryWindow::~HistoryWindow() { token_.cancel(); }

// Only 1, 7 or 30 are taken, and anything else is ignored. The same period returns without
// reloading, which also ends the round trip if render's setCurrentIndex emits currentChanged.
// renderChart runs before restart so the held summary shows under the new period at once.
void HistoryWindow::setDays(int days) {
    if (days != 1 && days != 7 && days != 30) return;
    if (days == days_) return;
    days_ = days;
    renderChart();
    render();
    restart();
}

void HistoryWindow::reload() {
    // The counter makes the request id differ even for the same asset, source and period, for
    // example "asset:source:7:0" becomes "asset:source:7:1".
    ++refresh_;
    restart();
}

void HistoryWindow::exportHistory() {
    // With no samples nothing is exported, which matches view.exportEnabled. Otherwise the model
    // exports, taking choose_ for the path and the language for its texts.
    if (model_->summary().samples == 0) return;
    model_->exportCsv(assetId_, choose_, store_.preferences().language);
}

void HistoryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // If a load is already running, a show keeps it. After hideEvent's stop, running_ is empty and
    // showing starts a fresh cycle.
    if (running_.empty()) restart();
}

void HistoryWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stop();
}

// The token is replaced in restart, so a cancelled token is never handed to a new cycle.
void HistoryWindow::stop() {
    token_.cancel();
    running_.clear();
}

// Stopping first leaves at most one cycle on the current token. When automatic refresh is off or
// the window is hidden, it only stops, and running_ stays empty.
void HistoryWindow::restart() {
    stop();
    if (!automaticallyRefresh_ || !isVisible()) return;
    token_ = async::CancellationToken();
    running_ = HistoryWindowModel::requestId(assetId_, source_, days_, refresh_);
    cycle(token_);
}

// The token is taken by value, so the cycle keeps watching the token it started with even after
// restart assigns token_ a new one.
QCoro::Task<void> HistoryWindow::cycle(async::CancellationToken token) {
    // The QPointer becomes null when the window is destroyed, so the checks after each await stop
    // before members are touched.
    QPointer<HistoryWindow> self(this);
    chart_->clearHover();
    while (self && !token.isCancelled()) {
        const Preferences& p = store_.preferences();
        co_await model_->refresh(store_.api(), p.source, assetId_, days_, token);
        if (!self || token.isCancelled()) co_return;
        try {
            // Cancellation during the wait arrives as async::Cancelled and ends the cycle quietly.
            // With the default reloadMs_ of 300 * 1000 = 300000, loads come five minutes apart.
            co_await async::sleepFor(std::chrono::milliseconds(reloadMs_), token);
        } catch (const async::Cancelled&) {
            co_return;
        }
    }
}

// Gathers pointers into the store and the model; describe and quote read them at once and do not
// keep them.
HistoryWindowInput HistoryWindow::input() const {
    const Preferences& p = store_.preferences();
    HistoryWindowInput in;
    in.language = p.language;
    in.calendar = p.calendar;
    in.source = p.source;
    in.assetId = assetId_;
    in.asset = findAsset(store_, assetId_);
    in.summary = &model_->summary();
    in.loading = model_->loading();
    in.error = model_->error();
    in.answerUnreadable = model_->answerUnreadable();
    in.lastUpdated = model_->lastUpdated();
    in.days = days_;
    in.hovered = chart_->hovered();
    const auto tether = store_.market().rates.find("tether");
    // Null when the store has no "tether" rate, and describe then shows "—" for the dollar line.
    in.tether = tether == store_.market().rates.end() ? nullptr : &tether->second;
    return in;
}

void HistoryWindow::applyLook() {
    const Preferences& p = store_.preferences();
    const Palette palette(p, scheme_->dark());
    const Language language = p.language;
    setLayoutDirection(kit::direction(language));
    kit::applyPalette(*this, palette);
    setAutoFillBackground(true);
    // subtitle_ is a kit::FittedLabel. Casting it makes every element of the braced list a
    // QLabel*, so the list deduces one element type.
    for (QLabel* l : {static_cast<QLabel*>(subtitle_), dollar_, loadingText_, status_, unit_, cardTitles_[0], cardTitles_[1], cardTitles_[2]})
        l->setForegroundRole(QPalette::PlaceholderText);
    QPalette accent = footnote_->palette();
    accent.setColor(QPalette::WindowText, palette.accent);
    footnote_->setPalette(accent);
    QPalette orange = statusError_->palette();
    // The failure text takes one orange on a dark scheme and another on a light one.
    orange.setColor(QPalette::WindowText, scheme_->dark() ? QColor(255, 159, 10) : QColor(255, 149, 0));
    statusError_->setPalette(orange);
    refreshButton_->setIcon(kit::symbolIcon("arrow.clockwise", 18, palette.accent));
    exportButton_->setIcon(kit::symbolIcon("square.and.arrow.up", 18, palette.accent));
    kit::setProminent(*retryButton_, palette.accent);
    // The lambda calls input() on every use, so chart prices follow the current language and
    // source.
    chart_->setQuote([this](double price) { return qt(HistoryWindowModel::quote(price, input())); });

    using Texts::History;
    title_->setFittedText(Texts::qtext(language, History::title));
    period_->setSegments({qt(HistoryWindowModel::periodTitle(1, language)), qt(HistoryWindowModel::periodTitle(7, language)),
                          qt(HistoryWindowModel::periodTitle(30, language))});
    period_->setAccessibleName(Texts::qtext(language, History::periodLabel));
    // Tooltips are HTML-escaped because Qt may read tooltip text as rich text. Accessible names
    // take the plain text.
    refreshButton_->setToolTip(Texts::qtext(language, History::refresh).toHtmlEscaped());
    refreshButton_->setAccessibleName(Texts::qtext(language, History::refresh));
    exportButton_->setToolTip(Texts::qtext(language, History::exportCsv).toHtmlEscaped());
    exportButton_->setAccessibleName(Texts::qtext(language, History::exportCsv));
    const History cardKeys[3] = {History::low, History::high, History::change};
    for (int i = 0; i < 3; ++i) cardTitles_[i]->setText(Texts::qtext(language, cardKeys[i]));
    loadingText_->setText(Texts::qtext(language, History::loading));
    failure_->set("wifi.exclamationmark", Texts::qtext(language, History::failureTitle),
                  Texts::qtext(language, History::failureDetail));
    retryButton_->setText(Texts::qtext(language, History::retry));
    retryButton_->setAccessibleName(retryButton_->text());
    noData_->set("chart.xyaxis.line", Texts::qtext(language, History::noDataTitle),
                 Texts::qtext(language, History::noDataDetail));
    scroll_->setAccessibleName(Texts::qtext(language, History::dayListName));
    dayList_->setAccessibleName(scroll_->accessibleName());
}

void HistoryWindow::renderChart() {
    // Any new data, period or preference given to the chart also changes the day labels, which
    // depend on days, language and calendar, so the rows must be rebuilt too.
    rowsDirty_ = true;
    const Preferences& p = store_.preferences();
    chart_->setData(model_->summary(), days_, p.language, p.calendar);
}

void HistoryWindow::render() {
    HistoryWindowInput in = input();
    in.withRows = rowsDirty_;
    // The old rows are moved out before describe overwrites view_. They are moved back when the
    // list is unchanged, so view().rows keeps matching what the list shows without rebuilding.
    std::vector<HistoryWindowView::Row> rows = std::move(view_.rows);
    view_ = HistoryWindowModel::describe(in);
    if (rowsDirty_) {
        dayList_->setRows(view_.rows);
        rowsDirty_ = false;
    } else {
        view_.rows = std::move(rows);
    }
    const Palette palette(store_.preferences(), scheme_->dark());
    const Language language = store_.preferences().language;

    subtitle_->setFittedText(qt(view_.subtitle));
    // 1 maps to 0 and 30 to 2; any other value shows the 7-day segment.
    period_->setCurrentIndex(days_ == 1 ? 0 : days_ == 30 ? 2 : 1);
    refreshButton_->setEnabled(view_.refreshEnabled);
    exportButton_->setEnabled(view_.exportEnabled);
    renderPrice();
    renderDollar();

    // The order is low, high, change, the same as the card titles set in applyLook. Each card's
    // accessible name reads "title: value".
    const std::string* values[3] = {&view_.low, &view_.high, &view_.change};
    for (int i = 0; i < 3; ++i) {
        cardValues_[i]->setText(qt(*values[i]));
        cards_[i]->setAccessibleName(cardTitles_[i]->text() + QStringLiteral(": ") + cardValues_[i]->text());
    }
    QPalette change = cardValues_[2]->palette();
    change.setColor(QPalette::WindowText, view_.falling ? palette.negative : palette.positive);
    cardValues_[2]->setPalette(change);
    chart_->setLook({view_.falling ? palette.negative : palette.positive, palette.secondary, palette.background,
                     palette.foreground, kit::direction(language)});

    using Panel = HistoryWindowView::Panel;
    // The indexes follow the order in which build adds the pages: chart 0, loading 1, failure 2,
    // no data 3. Both places must change together.
    panels_->setCurrentIndex(view_.panel == Panel::chart     ? 0
                             : view_.panel == Panel::loading ? 1
                             : view_.panel == Panel::failure ? 2
                                                             : 3);
    // The big spinner runs only while its page is shown.
    bigSpinner_->setRunning(view_.panel == Panel::loading);
    footnote_->setText(qt(view_.footnote));

    spinner_->setVisible(view_.spinner);
    spinner_->setRunning(view_.spinner);
    statusError_->setText(qt(view_.error));
    statusError_->setVisible(!view_.error.empty());
    status_->setText(qt(view_.status));
    // An error takes the line's place, and the status shows only when there is no error and the
    // status text is not empty.
    status_->setVisible(view_.error.empty() && !view_.status.empty());
    unit_->setText(qt(view_.unit));
}

// The hovered point's price wins. Otherwise the newest day that has a price is used, so days
// priced [5, 7, none] show 7. This mirrors describe's price, because hovering calls only this.
void HistoryWindow::renderPrice() {
    const auto& hovered = chart_->hovered();
    std::optional<double> shown;
    if (hovered && hovered->price) shown = hovered->price;
    else
        for (auto it = model_->summary().days.rbegin(); it != model_->summary().days.rend() && !shown; ++it)
            shown = it->price;
    price_->setText(qt(HistoryWindowModel::quote(shown, input())));
    price_->setAccessibleName(Texts::qtext(store_.preferences().language, Texts::History::priceName) +
                              QStringLiteral(": ") + price_->text());
    fitPrice();
}

void HistoryWindow::renderDollar() {
    // The dollar line exists only for the "tether" asset; `return dollar_->hide()` hides it and
    // leaves.
    if (assetId_ != "tether") return dollar_->hide();
    const auto tether = store_.market().rates.find("tether");
    dollar_->setText(tether == store_.market().rates.end()
                         ? QStringLiteral("—")
                         : qt(tether->second.dollarText(store_.preferences().language)));
    dollar_->show();
}

// The price keeps one line and shrinks to no less than 0.6 of its size to fit.
void HistoryWindow::fitPrice() {
    // The room is the width less 44 (build's 22 px margins on both sides), less the dollar label
    // and 12 px spacing when it shows. It is at least 1 so the division below never gets zero.
    const double room = std::max(1, width() - 44 - (dollar_->isVisible() ? dollar_->sizeHint().width() + 12 : 0));
    const double full = QFontMetricsF(kit::font(38, true)).horizontalAdvance(price_->text());
    // With room 400 and full 500, the size is 38 * 400 / 500 = 30.4. With room 200 the quotient
    // 15.2 is raised to the floor 22.8.
    const double size = full > room ? std::max(38 * 0.6, 38 * room / full) : 38;
    // The font is reset only for a change over 0.05 points, so small resizes do not relayout the
    // label each time.
    if (std::abs(price_->font().pointSizeF() - size) > 0.05) price_->setFont(kit::font(size, true));
}

void HistoryWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitPrice();
}

// Uses a new model and automatic refresh.
std::unique_ptr<QWidget> makeHistoryWindow(AppStore& store, const std::string& assetId) {
    return std::make_unique<HistoryWindow>(store, assetId);
}

}  // namespace qv
