/*
 * Opens, reuses and closes the application's windows. Settings, converter and calendar are single
 * windows, made on first use and kept; history, note and news windows are kept one per id in maps.
 * Every window comes from makeWindow, which sizes it by windowSpec and routes its closed signal to
 * windowClosed. Each takes its content from the WindowContent factories or, when a factory is
 * unset, a label with its title. A single-shot 250 ms timer runs savePendingMoves, which the
 * destructor also runs.
 */
#include "Taldorix/Shell/WindowCoordinator.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "Platform/UserDefaults.h"
#include "Platform/WindowHints.h"
#include "Taldorix/Shell/CatalogueWindow.h"
#include "Taldorix/Shell/DesktopPanel.h"
#include "Taldorix/Texts/WindowsTexts.h"
#include "Taldorix/Store/AppStore.h"
#include "WidgetCore/Asset.h"
#include "WidgetCore/CalendarNote.h"
#include "WidgetCore/CalendarNotes.h"
#include "WidgetCore/Language.h"
#include "WidgetCore/Preferences.h"

namespace qv {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }


// Centres the whole frame, decorations included, on the primary screen's available area; without a
// primary screen the window stays where it is.
void centre(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

// Looks up without inserting, unlike operator[]; null when the id has no window.
CatalogueWindow* find(const std::map<std::string, std::unique_ptr<CatalogueWindow>, std::less<>>& windows,
                      const std::string& id) {
    const auto it = windows.find(id);
    return it == windows.end() ? nullptr : it->second.get();
}

}  // namespace

WindowCoordinator::WindowCoordinator(AppStore& store, UserDefaults& defaults, WindowContent content, QObject* parent)
    : QObject(parent), store_(store), defaults_(defaults), content_(std::move(content)), saveTimer_(new QTimer(this)) {
    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(250);
    connect(saveTimer_, &QTimer::timeout, this, &WindowCoordinator::savePendingMoves);
}

// Writes whatever moves are still pending when the coordinator goes.
WindowCoordinator::~WindowCoordinator() { savePendingMoves(); }

Language WindowCoordinator::languageOfStore() const { return store_.preferences().language; }

// The label used when a content factory is unset: the title, centred.
std::unique_ptr<QWidget> WindowCoordinator::standIn(const std::string& title) const {
    auto label = std::make_unique<QLabel>(qt(title));
    label->setTextFormat(Qt::PlainText);  // titles may come from notes and the network
    label->setAlignment(Qt::AlignCenter);
    return label;
}

std::unique_ptr<CatalogueWindow> WindowCoordinator::makeWindow(WindowKind kind, const std::string& title) {
    auto window = std::make_unique<CatalogueWindow>();
    const WindowSpec spec = windowSpec(kind);
    window->resize(spec.size);
    window->setMinimumSize(spec.minimum);
    window->setWindowTitle(qt(title));
    CatalogueWindow* raw = window.get();
    // The connection belongs to the window as sender, so it ends when the window is destroyed.
    connect(raw, &CatalogueWindow::closed, this, [this, raw] { windowClosed(raw); });
    return window;
}

void WindowCoordinator::bringForward(CatalogueWindow& window) {
    // Clears only the minimized flag, so a maximized window comes back maximized.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    if (QWindow* handle = window.windowHandle()) WindowHints::moveToCurrentDesktop(handle);
    window.raise();
    window.activateWindow();
    // Visible dialogs inside the window are raised after it, so they stay in front of it.
    for (QDialog* sheet : window.findChildren<QDialog*>()) {
        if (!sheet->isVisible()) continue;
        sheet->raise();
        sheet->activateWindow();
    }
}

void WindowCoordinator::settings() {
    const std::string title = Texts::text(languageOfStore(), Texts::Windows::settingsTitle);
    if (!settingsWindow_) {
        settingsWindow_ = makeWindow(WindowKind::settings, title);
        centre(*settingsWindow_);
    }
    // Content is made anew only while the window is hidden. A visible window keeps its state,
    // while a closed one had its content dropped and gets fresh content.
    if (!settingsWindow_->isVisible())
        settingsWindow_->setContent(content_.settings ? content_.settings() : standIn(title));
    bringForward(*settingsWindow_);
}

void WindowCoordinator::closeSettings() {
    if (!settingsWindow_) return;
    settingsWindow_->hide();
    // The window object is kept; only its content goes.
    settingsWindow_->setContent(nullptr);
}

void WindowCoordinator::converter() {
    const std::string title = Texts::text(languageOfStore(), Texts::Windows::converterTitle);
    if (!converterWindow_) {
        converterWindow_ = makeWindow(WindowKind::converter, title);
        centre(*converterWindow_);
    }
    if (!converterWindow_->isVisible())
        converterWindow_->setContent(content_.converter ? content_.converter() : standIn(title));
    // Unlike the settings title, the converter's title is refreshed on every call.
    converterWindow_->setWindowTitle(qt(title));
    bringForward(*converterWindow_);
}

void WindowCoordinator::calendar(std::optional<Instant> date) {
    if (!calendarWindow_) {
        calendarWindow_ =
            makeWindow(WindowKind::calendar, Texts::text(languageOfStore(), Texts::Windows::calendarTitleAtCreation));
        centre(*calendarWindow_);
    }
    // A given date always rebuilds the content. Without one, an existing calendar is only brought
    // forward, and a new or emptied one shows the store's current day.
    if (date || !calendarWindow_->content()) {
        const Instant day = date.value_or(store_.now());
        calendarWindow_->setContent(content_.calendar ? content_.calendar(day)
                                                      : standIn(calendarWindow_->windowTitle().toStdString()));
    }
    bringForward(*calendarWindow_);
}

std::string WindowCoordinator::historyTitle(const std::string& id) const {
    for (const Asset& asset : store_.catalog())
        if (asset.id == id) return asset.title(store_.preferences().language);
    // An id missing from the catalogue titles the window with the id itself.
    return id;
}

void WindowCoordinator::history(const std::string& id) {
    if (CatalogueWindow* open = find(historyWindows_, id)) {
        bringForward(*open);
        return;
    }
    const std::string title = historyTitle(id);
    auto window = makeWindow(WindowKind::history, title);
    window->setContent(content_.history ? content_.history(id) : standIn(title));
    centre(*window);
    // Map nodes do not move, so the reference stays valid after the insertion.
    CatalogueWindow& stored = *(historyWindows_[id] = std::move(window));
    bringForward(stored);
}

void WindowCoordinator::note(const std::string& id) {
    const auto& items = store_.calendarNotes().items;
    const auto found = std::find_if(items.begin(), items.end(), [&](const CalendarNote& n) { return n.id == id; });
    // An id with no note opens nothing.
    if (found == items.end()) return;
    if (!find(noteWindows_, id)) {
        auto window = makeWindow(WindowKind::note, found->title);
        window->setContent(content_.note ? content_.note(id) : standIn(found->title));
        centre(*window);
        noteWindows_[id] = std::move(window);
    }
    CatalogueWindow& window = *noteWindows_[id];
    // The note's title is reapplied each time, so a renamed note shows its new title.
    window.setWindowTitle(qt(found->title));
    bringForward(window);
}

void WindowCoordinator::news(const DesktopNews& item) {
    // Items that are not valid at the store's current time open nothing.
    if (!item.valid(store_.now())) return;
    if (CatalogueWindow* open = find(newsWindows_, item.id)) {
        bringForward(*open);
        return;
    }
    auto window = makeWindow(WindowKind::news, item.title);
    window->setContent(content_.news ? content_.news(item) : standIn(item.title));
    centre(*window);
    CatalogueWindow& stored = *(newsWindows_[item.id] = std::move(window));
    bringForward(stored);
}

void WindowCoordinator::windowClosed(CatalogueWindow* window) {
    // The single windows survive closing; only their content is dropped, to be made again on the
    // next open.
    if (window == settingsWindow_.get() || window == converterWindow_.get() || window == calendarWindow_.get()) {
        window->setContent(nullptr);
        return;
    }
    for (WindowMap* windows : {&historyWindows_, &newsWindows_, &noteWindows_}) {
        for (auto it = windows->begin(); it != windows->end(); ++it) {
            if (it->second.get() != window) continue;
            window->setContent(nullptr);
            it->second.release()->deleteLater();  // it is still inside its own close event
            // The pointer was released above, so erasing only removes the entry. The return
            // follows at once because the iterator is now invalid.
            windows->erase(it);
            return;
        }
    }
}

void WindowCoordinator::configure() {
    const Language language = languageOfStore();
    // Reapplies titles in the store's current language. The calendar now takes its configured
    // title instead of the one it was created with.
    if (settingsWindow_) settingsWindow_->setWindowTitle(qt(Texts::text(language, Texts::Windows::settingsTitle)));
    if (converterWindow_)
        converterWindow_->setWindowTitle(qt(Texts::text(language, Texts::Windows::converterTitle)));
    if (calendarWindow_) calendarWindow_->setWindowTitle(qt(Texts::text(language, Texts::Windows::calendarTitle)));
    placeCalendarPanel();
    for (auto& [id, window] : historyWindows_) window->setWindowTitle(qt(historyTitle(id)));
    placeWidgetPanel();
}

QScreen* WindowCoordinator::popupScreen() const {
    // Uses the panel's screen once the panel has a native window, else the primary screen, else
    // the first screen; null with no screens.
    if (panel_ && panel_->windowHandle() && panel_->screen()) return panel_->screen();
    if (QScreen* primary = QGuiApplication::primaryScreen()) return primary;
    const auto screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

CatalogueWindow* WindowCoordinator::settingsWindow() const { return settingsWindow_.get(); }
CatalogueWindow* WindowCoordinator::calendarWindow() const { return calendarWindow_.get(); }
CatalogueWindow* WindowCoordinator::converterWindow() const { return converterWindow_.get(); }
CatalogueWindow* WindowCoordinator::historyWindow(const std::string& id) const { return find(historyWindows_, id); }
CatalogueWindow* WindowCoordinator::noteWindow(const std::string& id) const { return find(noteWindows_, id); }
CatalogueWindow* WindowCoordinator::newsWindow(const std::string& id) const { return find(newsWindows_, id); }

std::function<void()> CoordinatorLink::configureHook() const {
    // Reads target_ at each call, so the hook reaches whatever coordinator it holds then, and does
    // nothing while it holds none.
    return [target = target_] {
        if (*target) (*target)->configure();
    };
}

}  // namespace qv
