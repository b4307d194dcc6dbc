// The coordinator's two desktop panels: creation, placement, behaviour, saved positions, keys.
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "Platform/UserDefaults.h"
#include "Platform/WindowHints.h"
#include "Taldorix/Calendar/DesktopCalendarModel.h"
#include "Taldorix/Shell/DesktopPanel.h"
#include "Taldorix/Shell/ScreenSpace.h"
#include "Taldorix/Texts/WindowsTexts.h"
#include "Taldorix/Shell/WindowCoordinator.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Widget/WidgetView.h"
#include "WidgetCore/MacDesign.h"
#include "WidgetCore/Preferences.h"

namespace qv {

namespace {

// Until the faces are given, a panel shows its name under a drag strip.
std::unique_ptr<QWidget> panelStandIn(const QString& name) {
    // Builds a face with a 28-pixel drag strip on top and the name below it, which takes all the
    // remaining height (stretch 1). Plain text makes any markup characters in the name show as
    // written. Every child is parented to `face`, so it goes away with the returned widget.
    auto face = std::make_unique<QWidget>();
    face->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(face.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* handle = new PanelDragHandle(face.get());
    handle->setFixedHeight(28);
    layout->addWidget(handle);
    auto* label = new QLabel(name, face.get());
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    return face;
}

}  // namespace

// Reads the store's current preferences on each call, so a changed setting takes effect at the
// next placement or mapping. Hints are only sent when a native window exists; `wirePanel` creates
// one.
void WindowCoordinator::applyPanelBehaviour(DesktopPanel& panel) {
    const Preferences& p = store_.preferences();
    panel.setDragEnabled(p.dragEnabled);
    if (QWindow* handle = panel.windowHandle()) WindowHints::apply(handle, PanelPlacement::hints(p));
}

// The panel is built on the first call only and reused afterwards. Its face comes from the given
// factory, or else from a `WidgetView` over the store, with the same actions in both cases.
// `configure()` runs on every call, so titles and placement are current before the panel shows.
void WindowCoordinator::show() {
    if (!panel_) {
        const std::string name = Texts::text(languageOfStore(), Texts::Windows::widgetAccessibleName);
        panel_ = std::make_unique<DesktopPanel>(PanelKind::widget, QString::fromStdString(name));
        const WidgetActions actions = widgetActions();
        panel_->setContent(content_.widget ? content_.widget(actions) : std::make_unique<WidgetView>(store_, actions));
        panel_->setCornerRadius(MacDesign::cornerRadius);
        panel_->keyHandler = [this](QKeyEvent* event) { return panelKey(event); };
        wirePanel(*panel_);
    }
    configure();
    panel_->show();
    panel_->raise();
    store_.setVisible(true);
}

// The panel is only hidden, so the next `show()` reuses it. The store is marked hidden even when
// no panel was ever made.
void WindowCoordinator::hide() {
    if (panel_) panel_->hide();
    store_.setVisible(false);
}

// Unlike `show()`, this places only the calendar panel and does not re-run `configure()`. The
// visibility goes both to the store and to the defaults key that `AppStore::load` reads at the
// next start.
void WindowCoordinator::showCalendarWidget() {
    if (!calendarPanel_) {
        const std::string name = Texts::text(languageOfStore(), Texts::Windows::calendarWidgetAccessibleName);
        calendarPanel_ = std::make_unique<DesktopPanel>(PanelKind::calendar, QString::fromStdString(name));
        calendarPanel_->setContent(content_.calendarWidget ? content_.calendarWidget()
                                                           : panelStandIn(QString::fromStdString(name)));
        if (content_.calendarWidget) calendarPanel_->setCornerRadius(DesktopCalendarModel::cornerRadius);
        wirePanel(*calendarPanel_);
    }
    placeCalendarPanel();
    calendarPanel_->show();
    calendarPanel_->raise();
    store_.setCalendarWidgetVisible(true);
    defaults_.setBool(defaultsKey::calendarWidgetVisible, true);
}

// The panel is kept for reuse, and the hidden state is saved under the same defaults key, so the
// next start comes up without it.
void WindowCoordinator::hideCalendarWidget() {
    if (calendarPanel_) calendarPanel_->hide();
    store_.setCalendarWidgetVisible(false);
    defaults_.setBool(defaultsKey::calendarWidgetVisible, false);
}

void WindowCoordinator::wirePanel(DesktopPanel& panel) {
    panel.winId();  // a native window now, so hints reach it before it is first mapped
    // Both lambdas hold `panel` by reference. Each panel is owned by this coordinator through a
    // member `unique_ptr`.
    connect(&panel, &DesktopPanel::userMoved, this, [this, &panel](const QRect& frame) { panelMoved(panel, frame); });
    // The window manager reads the hints of a new window as it maps it; later changes go as
    // messages, so they are sent again once it is mapped.
    connect(&panel, &DesktopPanel::mapped, this, [this, &panel] { applyPanelBehaviour(panel); });
}

// Nothing happens when the panel has not been made or when `PanelPlacement` yields no frame. The
// frame is worked out with y up over the visible frames. `space.down` turns it into Qt's y-down
// geometry before `place`, and the hints are then re-sent.
void WindowCoordinator::placeWidgetPanel() {
    if (!panel_) return;
    const ScreenSpace space = ScreenSpace::current();
    const auto frame = PanelPlacement::widgetFrame(store_.preferences(), defaults_, space.visibleFrames());
    if (!frame) return;
    panel_->place(space.down(*frame));
    applyPanelBehaviour(*panel_);
}

// The home screen is chosen in order: the calendar panel's own screen once it has a native window,
// else the widget panel's, else `popupScreen()`. With no screen at all the panel is left where it
// is.
void WindowCoordinator::placeCalendarPanel() {
    if (!calendarPanel_) return;
    const ScreenSpace space = ScreenSpace::current();
    const QScreen* home = calendarPanel_->windowHandle() ? calendarPanel_->screen() : nullptr;
    if (!home && panel_ && panel_->windowHandle()) home = panel_->screen();
    if (!home) home = popupScreen();
    if (!home) return;
    const auto frame = PanelPlacement::calendarFrame(defaults_, space.visibleFrame(*home), space.visibleFrames());
    if (!frame) return;
    calendarPanel_->place(space.down(*frame));
    applyPanelBehaviour(*calendarPanel_);
}

// Each move is stored with y up, keyed by panel kind. A later move of the same panel replaces the
// earlier one: three drag steps of the widget leave one entry holding the last frame. `start()`
// restarts a running timer, so the save waits for a pause in the moves.
void WindowCoordinator::panelMoved(DesktopPanel& panel, const QRect& frame) {
    pendingMoves_[panel.kind()] = ScreenSpace::current().up(frame);
    saveTimer_->start();
}

// The timer is stopped first so that a pending timeout does not run the save again. Each panel's
// last frame is saved against the current preferences, then the list is emptied.
void WindowCoordinator::savePendingMoves() {
    saveTimer_->stop();
    for (const auto& [kind, frame] : pendingMoves_) PanelPlacement::saveDragged(kind, store_.preferences(), defaults_, frame);
    pendingMoves_.clear();
}

// Pending moves are dropped before `forget`, so a drag still waiting on the timer cannot write a
// position back afterwards. `configure()` then places both panels from the cleared defaults.
void WindowCoordinator::resetPosition() {
    pendingMoves_.clear();
    PanelPlacement::forget(defaults_);
    configure();
}

// Each action calls back into this coordinator. The calendar action opens without a date.
WidgetActions WindowCoordinator::widgetActions() {
    WidgetActions actions;
    actions.history = [this](const std::string& id) { history(id); };
    actions.settings = [this] { settings(); };
    actions.calendar = [this] { calendar(std::nullopt); };
    actions.converter = [this] { converter(); };
    actions.hide = [this] { hide(); };
    return actions;
}

// Gives nullopt while the panel is unmade or hidden. Otherwise it returns the panel's geometry
// turned to y-up coordinates.
std::optional<CardBounds> WindowCoordinator::widgetFrame() const {
    if (!panel_ || !panel_->isVisible()) return std::nullopt;
    return ScreenSpace::current().up(panel_->geometry());
}

// Returning true marks the key as handled; any other key returns false. `key()` is the key code
// alone, so a modifier held with S, C or H still matches.
bool WindowCoordinator::panelKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: hide(); return true;
    case Qt::Key_F5: store_.reconnect(); return true;
    case Qt::Key_S: settings(); return true;
    case Qt::Key_C: calendar(std::nullopt); return true;
    case Qt::Key_H: {
        const auto& assets = store_.preferences().assets;
        // H opens the history of the first asset in the watch list.
        if (!assets.empty()) history(assets.front());
        return true;  // an empty watch list does nothing, and the key is not passed on
    }
    default: return false;
    }
}

}  // namespace qv
