// The history window's widgets and how they are laid out; the rest is in HistoryWindow.cpp.

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Taldorix/Calendar/NativeEmptyState.h"
#include "Taldorix/History/HistoryChartView.h"
#include "Taldorix/History/HistoryDayList.h"
#include "Taldorix/History/HistoryWindow.h"
#include "Taldorix/Kit/Cards.h"
#include "Taldorix/Kit/FittedLabel.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/SchemeWatcher.h"
#include "Taldorix/Kit/SegmentedControl.h"
#include "Taldorix/Kit/Spinner.h"

namespace qv {
namespace {

// Plain text keeps asset names and error texts from being read as rich text.
QLabel* label(QWidget* parent, double size, bool bold = false) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(kit::font(size, bold));
    return l;
}

// Flat buttons sized for the 18 px symbol icons that applyLook sets. StrongFocus makes them
// reachable by Tab and by click.
QToolButton* symbolButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIconSize(QSize(18, 18));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

}  // namespace

// The root stacks the header, price row, cards, panels, footnote, day list and status row. The
// panels are added in the order render's setCurrentIndex relies on. The texts and colours come
// later from applyLook.
void HistoryWindow::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(22, 22, 22, 22);
    root->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    // At the window's minimum width the period picker leaves the titles less than their line:
    // a slightly smaller face, never cut.
    title_ = new kit::FittedLabel(24, true, 0.75, this);
    subtitle_ = new kit::FittedLabel(11, false, 0.85, this);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    header->addLayout(titles);
    header->addStretch(1);
    period_ = new kit::SegmentedControl(this);
    // The fixed width is what squeezes the titles at narrow widths.
    period_->setFixedWidth(220);
    header->addWidget(period_);
    refreshButton_ = symbolButton(this);
    exportButton_ = symbolButton(this);
    header->addWidget(refreshButton_);
    header->addWidget(exportButton_);
    root->addLayout(header);

    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(12);
    price_ = label(this, 38, true);
    // The price can be selected with the mouse for copying.
    price_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dollar_ = label(this, 11);
    priceRow->addWidget(price_, 0, Qt::AlignBottom);
    priceRow->addWidget(dollar_, 0, Qt::AlignBottom);
    priceRow->addStretch(1);
    root->addLayout(priceRow);

    auto* stats = new QHBoxLayout;
    stats->setSpacing(12);
    for (int i = 0; i < 3; ++i) {
        auto* card = new kit::Card(this, 14);
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(10, 10, 10, 10);
        inside->setSpacing(6);
        cardTitles_[i] = label(card, 11);
        cardValues_[i] = label(card, 20, true);
        inside->addWidget(cardTitles_[i]);
        inside->addWidget(cardValues_[i]);
        // Tab focus lets keyboard users reach each card, whose accessible name render sets to its
        // title and value.
        card->setFocusPolicy(Qt::TabFocus);
        cards_[i] = card;
        stats->addWidget(card, 1);
    }
    root->addLayout(stats);

    panels_ = new QStackedWidget(this);
    auto* chartCard = new kit::Card(panels_, 28);
    auto* chartLayout = new QVBoxLayout(chartCard);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chart_ = new HistoryChartView(chartCard);
    chartLayout->addWidget(chart_);
    // The chart card is at least 160 px tall plus the chart margin on both sides.
    chartCard->setMinimumHeight(160 + 2 * HistoryChartView::margin);
    panels_->addWidget(chartCard);

    auto* loading = new QWidget(panels_);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->setSpacing(12);
    loadingLayout->addStretch(1);
    bigSpinner_ = new kit::Spinner(loading, 32);
    loadingLayout->addWidget(bigSpinner_, 0, Qt::AlignHCenter);
    loadingText_ = label(loading, 13);
    loadingLayout->addWidget(loadingText_, 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    panels_->addWidget(loading);

    auto* failure = new QWidget(panels_);
    auto* failureLayout = new QVBoxLayout(failure);
    failureLayout->setSpacing(12);
    failureLayout->addStretch(1);
    // The title and detail start empty, and applyLook fills them in the current language.
    failure_ = new NativeEmptyState("wifi.exclamationmark", {}, {}, failure);
    failureLayout->addWidget(failure_);
    retryButton_ = new QPushButton(failure);
    // As the default button, retry answers Enter on the failure page.
    retryButton_->setDefault(true);
    failureLayout->addWidget(retryButton_, 0, Qt::AlignHCenter);
    failureLayout->addStretch(1);
    panels_->addWidget(failure);

    auto* empty = new QWidget(panels_);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    noData_ = new NativeEmptyState("chart.xyaxis.line", {}, {}, empty);
    emptyLayout->addWidget(noData_);
    emptyLayout->addStretch(1);
    panels_->addWidget(empty);
    // Stretch 1 gives the panels all spare height.
    root->addWidget(panels_, 1);

    footnote_ = label(this, 11);
    root->addWidget(footnote_);

    scroll_ = new QScrollArea(this);
    // The list keeps a fixed 80 px height and scrolls vertically.
    scroll_->setFixedHeight(80);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // It has no parent here; setWidget hands it to the scroll area, which takes ownership.
    dayList_ = new HistoryDayList;
    scroll_->setWidget(dayList_);
    // The list takes the keyboard itself; the area around it is no stop of its own.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The viewport does not paint, so the window background shows behind the list.
    scroll_->viewport()->setAutoFillBackground(false);
    root->addWidget(scroll_);

    auto* statusRow = new QHBoxLayout;
    spinner_ = new kit::Spinner(this, 12);
    statusError_ = label(this, 11);
    // The keyboard can also select the error, so it can be copied.
    statusError_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    status_ = label(this, 11);
    unit_ = label(this, 11);
    statusRow->addWidget(spinner_);
    statusRow->addWidget(statusError_);
    statusRow->addWidget(status_);
    statusRow->addStretch(1);
    statusRow->addWidget(unit_);
    root->addLayout(statusRow);

    // applyLook reads scheme_->dark(), so the watcher must exist before the constructor's first
    // applyLook.
    scheme_ = new kit::SchemeWatcher(this);
}

}  // namespace qv
