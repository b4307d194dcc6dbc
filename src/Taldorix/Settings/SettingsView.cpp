/*
 * Builds the Settings window content: a fixed sidebar of tab buttons, a scrolling header and card
 * that hold the current page, a preview area for Appearance, an error line, and Cancel and Save.
 * All edits live in draft_. Draft changes, store errors, catalog changes and appearance changes
 * all lead to refresh(). refresh() recolours and retitles everything, swaps the page through
 * placePage(), loads the draft into that page and reorders focus. save() commits the page, hands
 * the draft to the store and closes only when the store reports no error; cancel() resets the
 * draft to the saved preferences and closes.
 */
#include "Taldorix/Settings/SettingsView.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/Appearance.h"
#include "Platform/WidgetFont.h"
#include "Taldorix/Kit/Accessibility.h"
#include "Taldorix/Kit/Cards.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/ProminentButton.h"
#include "Taldorix/Kit/PushButton.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Kit/TextLine.h"
#include "Taldorix/Settings/AppearancePage.h"
#include "Taldorix/Settings/GeneralPage.h"
#include "Taldorix/Settings/LimitsPage.h"
#include "Taldorix/Settings/NotificationsPage.h"
#include "Taldorix/Settings/SettingsControls.h"
#include "Taldorix/Settings/UpdatesPage.h"
#include "Taldorix/Settings/WidgetPreview.h"
#include "Taldorix/Settings/WidgetsPage.h"
#include "Taldorix/Shell/WindowCoordinator.h"
#include "Taldorix/Store/AppStore.h"
#include "WidgetCore/Build.h"
#include "WidgetCore/XdgPaths.h"

namespace qv {
namespace {

// A row of the sidebar: the page's symbol, its title (bold when selected) and, on the selected
// row, a small accent capsule; the selected row sits on the accent at 12 %.
class TabButton : public QAbstractButton {
public:
    // Checkable and auto-exclusive, so the buttons sharing the sidebar as parent behave as one
    // radio group. The object name is the tab's stored name, for example "alerts".
    TabButton(SettingsTab tab, QWidget* parent) : QAbstractButton(parent), tab_(tab) {
        setCheckable(true);
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QString::fromUtf8(rawValue(tab).data(), qsizetype(rawValue(tab).size())));
    }

    // The width matches the sidebar's 210 pixels less the 12-pixel margins on each side of the tab
    // column. The height is the bold 13-point line height plus 22, so never under 42.
    QSize sizeHint() const override { return {186, 22 + std::max(20, QFontMetrics(kit::font(13, true)).height())}; }

protected:
    // Paints the row by hand: a rounded shape at radius 10, the accent fill when checked, a
    // 1-pixel accent outline when focused, then the symbol, the title and the capsule, all
    // mirrored for right-to-left.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool selected = isChecked();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QColor accent = kit::accent(*this);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        if (selected) {
            QColor fill = accent;
            fill.setAlphaF(0.12);
            p.fillPath(shape, fill);
        }
        if (hasFocus()) p.strokePath(shape, QPen(accent, 1));
        const QColor ink = selected ? accent : kit::foreground(*this);
        auto place = [&](QRectF r) {
            // Mirrors a rectangle across the button. For a width of 186, the symbol frame spanning
            // x 14 to 30 moves to 156 to 172.
            if (rtl) r.moveLeft(width() - r.right());
            return r;
        };
        const double mid = height() / 2.0;
        const QRectF symbolFrame = place(QRectF(12 + 2, mid - 8, 16, 16));
        p.drawPixmap(symbolFrame.topLeft(),
                     kit::symbolPixmap(symbol(tab_), 16, ink, devicePixelRatioF()));
        const QRectF capsule = place(QRectF(width() - 8 - 3, mid - 7.5, 3, 15));
        // The text starts after the 12 margin, the 20 symbol column and a 10 gap (x 42). It leaves
        // 17 at the far end for the 8 margin, the 3-wide capsule and a 6 gap, so a 186-wide button
        // gives 127 pixels.
        const QRectF textFrame = place(QRectF(12 + 20 + 10, 0, width() - 12 - 20 - 10 - 8 - 3 - 6, height()));
        p.setPen(ink);
        // A long title gets a slightly smaller face rather than being cut.
        QFont face = kit::font(13, selected);
        // Each pass tests the face chosen on the previous pass, trying 12.5, 12, 11.5 and then 11
        // points. A title still too wide at 11 is elided below.
        for (double size = 12.5; size >= 11 && QFontMetricsF(face).horizontalAdvance(text()) > textFrame.width();
             size -= 0.5)
            face = kit::font(size, selected);
        p.setFont(face);
        kit::drawLine(p, textFrame, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                      QFontMetrics(face).elidedText(text(), Qt::ElideRight, int(textFrame.width())), *this);
        if (selected) {
            QPainterPath bar;
            bar.addRoundedRect(capsule, 1.5, 1.5);
            p.fillPath(bar, accent);
        }
    }

private:
    SettingsTab tab_;
};

// The sidebar's surface: the plain window colour when the desktop asks for fewer translucent
// surfaces, else a lighter sheet of the card colour over it.
class Sidebar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const Appearance appearance = Appearance::current();
        // The opaque window colour goes down first so that the 55% card sheet blends over a solid
        // base rather than over whatever lies behind.
        p.fillRect(rect(), palette().color(QPalette::Window));
        if (appearance.translucent()) {
            QColor sheet = kit::card(*this);
            sheet.setAlphaF(0.55);
            p.fillRect(rect(), sheet);
        }
    }
};

// The square tile behind a symbol: the accent at a low opacity, radius 16.
class SymbolTile : public QWidget {
public:
    // The layout reparents the symbol into the tile and centres it inside the fixed 52 by 52
    // square.
    SymbolTile(kit::SymbolView* symbol, double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity) {
        setFixedSize(52, 52);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(symbol, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = kit::accent(*this);
        fill.setAlphaF(opacity_);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 16, 16);
        p.fillPath(shape, fill);
    }

private:
    double opacity_;
};

}  // namespace

// context_ holds references to store_, draft_ and actions_. It must stay declared after draft_ and
// actions_ in the class so those members are built before it binds to them.
SettingsView::SettingsView(AppStore& store, SettingsActions actions, SettingsTab tab, QWidget* parent)
    : QWidget(parent), store_(store), actions_(std::move(actions)), context_{store, draft_, actions_} {
    setObjectName("settings");
    setAutoFillBackground(true);
    kit::setFont(*this, 14);
    // The starting tab is kept in the draft's view state, which selectTab, placePage and refresh
    // read as the current tab.
    draft_.view().tab = tab;
    // Every opening starts from the saved settings.
    draft_.reset(store_.preferences());

    auto* whole = new QHBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    whole->addWidget(buildSidebar());
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    whole->addWidget(line);

    auto* pageArea = new QVBoxLayout;
    pageArea->setSpacing(0);
    whole->addLayout(pageArea, 1);

    auto* top = new QHBoxLayout;
    top->setSpacing(28);
    top_ = top;
    scroll_ = new QScrollArea(this);
    // The controls inside take the keyboard; the area itself is no stop of its own.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The inner widget is resized with the viewport because the area is widget-resizable, so the
    // card spans the width and only vertical scrolling happens.
    auto* inside = new QWidget(scroll_);
    auto* stack = new QVBoxLayout(inside);
    stack_ = stack;
    stack->setContentsMargins(28, 28, 28, 28);
    stack->setSpacing(24);
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    // Created without a parent; the SymbolTile's layout reparents it.
    headerSymbol_ = new kit::SymbolView({}, 22);
    headerSymbol_->setWeight(kit::SymbolWeight::medium);
    header->addWidget(new SymbolTile(headerSymbol_, 0.08, inside));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(7);
    headerTitle_ = settings::label(inside, 25, true);
    headerSubtitle_ = settings::label(inside, 12);
    headerSubtitle_->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(headerTitle_);
    titles->addWidget(headerSubtitle_);
    header->addLayout(titles);
    header->addStretch(1);
    stack->addLayout(header);
    card_ = new kit::Card(inside, 20);
    card_->setBorder(true);
    cardLayout_ = new QVBoxLayout(card_);
    cardLayout_->setContentsMargins(22, 22, 22, 22);
    cardLayout_->setSpacing(22);
    stack->addWidget(card_);
    stack->addStretch(1);
    scroll_->setWidget(inside);
    // Both the inner widget and the viewport stay unfilled so the window's own background shows
    // through the scroll area.
    inside->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    top->addWidget(scroll_, 1);

    // The preview and the space beside it show only on the Appearance page; elsewhere the page
    // takes their width.
    previewArea_ = new QWidget(this);
    previewColumn_ = new QWidget(previewArea_);
    // This fixed width, plus the 24 spacing added after the column, makes up the width
    // placePreview subtracts when deciding whether the preview fits beside the page.
    previewColumn_->setFixedWidth(368);
    auto* previewStack = new QVBoxLayout(previewColumn_);
    previewStack->setContentsMargins(0, 34, 0, 0);
    previewStack->setSpacing(16);
    previewTitle_ = settings::label(previewColumn_, 11);
    previewTitle_->setForegroundRole(QPalette::PlaceholderText);
    // The preview reads the same draft as the pages, so it shows unsaved edits.
    preview_ = new WidgetPreview(store_, draft_, previewColumn_);
    previewNote_ = settings::label(previewColumn_, 10);
    previewNote_->setForegroundRole(QPalette::PlaceholderText);
    previewStack->addWidget(previewTitle_, 0, Qt::AlignHCenter);
    previewStack->addWidget(preview_, 0, Qt::AlignHCenter);
    previewStack->addWidget(previewNote_, 0, Qt::AlignHCenter);
    previewStack->addStretch(1);
    auto* previewHolder = new QHBoxLayout(previewArea_);
    previewHolder->setContentsMargins(0, 0, 0, 0);
    previewHolder->setSpacing(0);
    previewHolder->addWidget(previewColumn_);
    previewHolder->addSpacing(24);
    top->addWidget(previewArea_);
    pageArea->addLayout(top, 1);

    pageArea->addWidget(settings::divider(this));
    error_ = settings::label(this, 11);
    error_->setObjectName("settings-error");
    error_->setWordWrap(true);
    // The store's message can be selected and copied.
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    error_->setContentsMargins(10, 10, 10, 10);
    pageArea->addWidget(error_);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(18, 18, 18, 18);
    footer->setSpacing(12);
    footer->addStretch(1);
    cancel_ = new kit::PushButton(this);
    cancel_->setObjectName("cancel");
    save_ = new kit::PushButton(this);
    save_->setObjectName("save");
    footer->addWidget(cancel_);
    footer->addWidget(save_);
    pageArea->addLayout(footer);
    connect(cancel_, &QPushButton::clicked, this, &SettingsView::cancel);
    connect(save_, &QPushButton::clicked, this, &SettingsView::save);

    // Every source of change goes through refresh. The final call builds the first page and fills
    // all texts before the window is shown.
    connect(&draft_, &SettingsDraft::changed, this, &SettingsView::refresh);
    connect(&store_, &AppStore::settingsErrorChanged, this, &SettingsView::refresh);
    connect(&store_, &AppStore::catalogChanged, this, &SettingsView::refresh);
    connect(&AppearanceMonitor::instance(), &AppearanceMonitor::changed, this, &SettingsView::refresh);
    refresh();
}

// Members such as draft_ and actions_ are destroyed before QWidget's destructor deletes the
// children, so children that refer to them are deleted here instead. The search repeats after each
// deletion because deleting one child can delete others with it.
SettingsView::~SettingsView() {
    // Pages and open choosers refer to the copy and the actions: they go first.
    disconnect(&draft_, nullptr, this, nullptr);
    // One at a time: a page takes its open chooser with it.
    while (QWidget* child = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
}

QWidget* SettingsView::buildSidebar() {
    sidebar_ = new Sidebar(this);
    // Fixed at 210 so placePreview can subtract a known sidebar width.
    sidebar_->setFixedWidth(210);
    auto* column = new QVBoxLayout(sidebar_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto* headerBlock = new QVBoxLayout;
    headerBlock->setContentsMargins(20, 28, 20, 8);
    headerBlock->setSpacing(10);
    auto* icon = new kit::SymbolView("chart.line.uptrend.xyaxis", 24);
    icon->setWeight(kit::SymbolWeight::semibold);
    headerBlock->addWidget(new SymbolTile(icon, 0.12, sidebar_));
    productName_ = settings::label(sidebar_, 20, true);
    productName_->setText(QStringLiteral("Quillaven"));
    personal_ = settings::label(sidebar_, 11);
    personal_->setForegroundRole(QPalette::PlaceholderText);
    headerBlock->addWidget(productName_);
    headerBlock->addWidget(personal_);
    column->addLayout(headerBlock);

    auto* tabs = new QVBoxLayout;
    tabs->setContentsMargins(12, 0, 12, 0);
    tabs->setSpacing(6);
    for (SettingsTab tab : allSettingsTabs) {
        auto* button = new TabButton(tab, sidebar_);
        // Clicks and toggles both route through selectTab, which ignores a repeat of the current
        // tab.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
        // A screen reader's toggle checks the tab without a click: it switches the page all the same.
        connect(button, &QAbstractButton::toggled, this, [this, tab](bool on) {
            if (on && draft_.view().tab != tab) selectTab(tab);
        });
        tabs->addWidget(button);
        // tabButtons_ is filled here only, once per tab; tabButton and refresh look buttons up in
        // it.
        tabButtons_[tab] = button;
    }
    column->addLayout(tabs);
    column->addStretch(1);

    // The platform and the version, the same in both languages, ASCII digits.
    QLabel* version = settings::label(sidebar_, 10);
    version->setObjectName("version");
    version->setForegroundRole(QPalette::PlaceholderText);
    version->setText(QStringLiteral("Linux · ") + QString::fromStdString(Build::version()));
    // The version is plain Latin text, so it keeps a Latin face even when the window uses the
    // Persian language.
    kit::useLatinFace(*version);  // the version keeps its ASCII digits
    auto* versionRow = new QHBoxLayout;
    versionRow->setContentsMargins(18, 18, 18, 18);
    versionRow->addWidget(version);
    column->addLayout(versionRow);
    version_ = version;
    return sidebar_;
}

QAbstractButton* SettingsView::tabButton(SettingsTab tab) const {
    const auto found = tabButtons_.find(tab);
    // Returns nullptr for a tab that has no button in the map.
    return found == tabButtons_.end() ? nullptr : found->second;
}

void SettingsView::selectTab(SettingsTab tab) {
    // Re-selecting the shown tab is a no-op. A missing page still lets the call through, so the
    // first selection always builds one.
    if (draft_.view().tab == tab && page_) return;
    draft_.view().tab = tab;
    // Only the view state changes here; the page itself is swapped by placePage during refresh.
    draft_.viewChanged();
}

void SettingsView::placePage() {
    const SettingsTab tab = draft_.view().tab;
    // placed_ starts as widgets, but page_ starts null, so the first call always builds a page.
    if (page_ && placed_ == tab) return;
    if (page_) {
        // Pending edits of the outgoing page reach the draft before it goes. Deletion is deferred
        // to the event loop, since this can run from within one of that page's own signal
        // handlers.
        page_->commitEdits();
        cardLayout_->removeWidget(page_);
        page_->hide();
        page_->deleteLater();
    }
    switch (tab) {
    // Every enumerator has a case, so page_ is always set after the switch. The widgets and
    // updates pages also get their own action or home path.
    case SettingsTab::watchlist: page_ = new GeneralPage(context_, card_); break;
    case SettingsTab::alerts: page_ = new NotificationsPage(context_, card_); break;
    case SettingsTab::limits: page_ = new LimitsPage(context_, card_); break;
    case SettingsTab::widgets: page_ = new WidgetsPage(context_, actions_.systemWidgets, card_); break;
    case SettingsTab::appearance: page_ = new AppearancePage(context_, card_); break;
    case SettingsTab::updates: page_ = new UpdatesPage(context_, actions_.home, card_); break;
    }
    page_->setObjectName(QString::fromUtf8(rawValue(tab).data(), qsizetype(rawValue(tab).size())) + "-page");
    placed_ = tab;
    cardLayout_->addWidget(page_);
    page_->show();
}

void SettingsView::refresh() {
    const Preferences& draft = draft_.draft();
    const Language language = draft.language;
    // Colours come from the draft, so an unsaved appearance choice recolours the window at once.
    const Palette palette(draft, Appearance::current().dark);
    kit::applyPalette(*this, palette);
    kit::setDirection(*this, kit::direction(language));
    QColor cardFill = palette.card;
    // The card keeps 60 % of the palette card's opacity; an opaque card colour becomes alpha 0.6.
    cardFill.setAlphaF(cardFill.alphaF() * 0.6);
    card_->setFill(cardFill);

    settings::setText(*personal_, draft_.t(Texts::Settings::personalSpace));
    // Latin texts would otherwise align by their own direction, not the window's.
    const Qt::Alignment leading = Qt::AlignAbsolute | (language.rightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
    for (QLabel* label : {productName_, personal_, version_}) label->setAlignment(leading | Qt::AlignVCenter);
    const SettingsTab tab = draft_.view().tab;
    for (const auto& [each, button] : tabButtons_) {
        const QString title = QString::fromStdString(qv::title(each, language));
        button->setText(title);
        button->setAccessibleName(title);
        // Checking the current tab emits toggled(true), but its handler sees the draft already on
        // that tab and does not call selectTab.
        button->setChecked(each == tab);
        button->update();
    }
    headerSymbol_->setSymbol(std::string(symbol(tab)));
    settings::setText(*headerTitle_, QString::fromStdString(qv::title(tab, language)));
    settings::setText(*headerSubtitle_, draft_.t(Texts::Settings::pageSubtitle));

    placePage();
    // The page reloads from the draft on every refresh, so its controls always mirror the copy,
    // including edits made elsewhere.
    page_->load(draft);

    // Visibility is set before placePreview because placePreview tests isVisibleTo.
    previewArea_->setVisible(tab == SettingsTab::appearance);
    placePreview();
    settings::setText(*previewTitle_, draft_.t(Texts::Settings::livePreview));
    settings::setText(*previewNote_, draft_.t(Texts::Settings::applyAfterSave));

    // The store's message as it wrote it; a limit the user cannot see gets a word on where it is.
    QString message = QString::fromStdString(store_.settingsError());
    // The hint is added only to an existing store error, and it names only the first hidden limit.
    if (!message.isEmpty()) {
        const std::vector<std::string> hidden = settings::hiddenInvalidLimits(draft);
        if (!hidden.empty())
            message += QStringLiteral("\n") +
                       Texts::qformat(language, Texts::Settings::hiddenLimits,
                                      {settings::assetTitle(store_.catalog(), hidden.front(), language)});
    }
    settings::setText(*error_, message);
    error_->setVisible(!message.isEmpty());
    // The error colour is the same red in light and dark palettes.
    QPalette red = error_->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x3B, 0x30));
    error_->setPalette(red);

    cancel_->setText(draft_.t(Texts::Settings::cancel));
    save_->setText(draft_.t(Texts::Settings::save));
    kit::setProminent(*save_, palette.accent);
    kit::setFont(*save_, 14);
    // The keyboard reads as the eye does: the pages, the page's controls, then Cancel and Save.
    kit::orderFocusByLayout(*page_, tabButton(allSettingsTabs.back()), cancel_);
    QWidget::setTabOrder(cancel_, save_);
}

// Beside the page while the window leaves the page its room; in a narrower window, under the
// page inside the scroll view, so no control of the page is pushed out of reach.
void SettingsView::placePreview() {
    // Skips the work while the preview is hidden and already beside the page. If it is hidden but
    // still below, the position is recomputed.
    if (!previewArea_->isVisibleTo(this) && !previewBelow_) return;
    const int scrollBar = scroll_->verticalScrollBar()->sizeHint().width();
    // The page needs the wider of the card's minimum and the title plus 66 (the 52 tile and 14
    // spacing). Added to that are 56 for the stack's 28 margins on both sides and the scroll bar.
    // For example, a 300-wide card with a 15 scroll bar needs 371.
    const int page = std::max(card_->minimumSizeHint().width(), headerTitle_->minimumSizeHint().width() + 66) + 56 + scrollBar;
    // The room left beside the preview is the window less the 210 sidebar, the 1-pixel line, the
    // 28 spacing and the preview area. In a 1000-wide window with a 392-wide preview area, that
    // leaves 369, less than 371, so the preview goes below.
    const int beside = width() - sidebar_->width() - 1 - top_->spacing() - previewArea_->sizeHint().width();
    const bool below = beside < page;
    // The layouts are touched only when the side actually changes.
    if (below == previewBelow_) return;
    previewBelow_ = below;
    if (below) {
        top_->removeWidget(previewArea_);
        // The preview goes directly under the card inside the scrolling stack, so it scrolls with
        // the page.
        stack_->insertWidget(stack_->indexOf(card_) + 1, previewArea_, 0, Qt::AlignHCenter);
    } else {
        stack_->removeWidget(previewArea_);
        top_->addWidget(previewArea_);
    }
}

void SettingsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePreview();
}

void SettingsView::save() {
    // Pending edits in the page's controls reach the draft before the store sees it.
    if (page_) page_->commitEdits();
    store_.save(draft_.draft());
    if (!store_.settingsError().empty()) {
        // Refused: the copy stays as the user left it, with the store's message.
        refresh();
        return;
    }
    // After acceptance, the draft restarts from whatever the store now holds.
    draft_.reset(store_.preferences());
    if (actions_.close) actions_.close();
}

void SettingsView::cancel() {
    // Unsaved edits are dropped whether or not a close action is set.
    draft_.reset(store_.preferences());
    if (actions_.close) actions_.close();
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();  // the desktop's look may have changed while hidden
}

// Only keys that the focused child leaves unhandled arrive here. Escape cancels; Return and Enter
// save.
void SettingsView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: cancel(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: save(); return;
    default: QWidget::keyPressEvent(event);
    }
}

std::unique_ptr<QWidget> makeSettingsWindow(AppStore& store, WindowCoordinator& coordinator,
                                            NativeWidgetInstallation* systemWidgets) {
    SettingsActions actions;
    actions.systemWidgets = systemWidgets;
    // Falls back to Qt's home path when the XDG lookup gives nothing.
    actions.home = xdg::home().value_or(std::filesystem::path(QDir::homePath().toStdString()));
    // The QPointer turns each action into a no-op once the coordinator is gone.
    QPointer<WindowCoordinator> target(&coordinator);
    // Closing drops this content: it happens after the button's handler has returned.
    actions.close = [target] {
        // Passing target as the timer's context drops the queued call if the coordinator is
        // destroyed before it runs.
        QTimer::singleShot(0, target, [target] {
            if (target) target->closeSettings();
        });
    };
    actions.calendarWidget = [target](bool shown) {
        if (!target) return;
        if (shown) target->showCalendarWidget();
        else target->hideCalendarWidget();
    };
    actions.resetPosition = [target] {
        if (target) target->resetPosition();
    };
    actions.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // Opens on the widgets page; the tab argument overrides the draft's earlier view.
    return std::make_unique<SettingsView>(store, std::move(actions), SettingsTab::widgets);
}

}  // namespace qv
