/*
 * Runs one window per placed widget from the provider's timeline. start claims the host's bus name
 * and exports its slots. It listens for the reload signal, watches the snapshot folder, loads the
 * placements, reloads and opens the windows. reload replaces the timeline and calls advance.
 * advance picks the entry due now and arms a single-shot timer for the next entry or the reload
 * time. apply pushes an entry to every window only when it differs from current_. Moves, additions
 * and removals from windows and the gallery update placements_ and write it to the placements
 * file.
 */
#include "QuillavenWidgets/WidgetHost.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QScreen>

#include "Platform/WidgetHostRegistry.h"
#include "Platform/WidgetReloadBus.h"
#include "QuillavenWidgets/ApplicationLink.h"
#include "QuillavenWidgets/GalleryWindow.h"
#include "QuillavenWidgets/WidgetWindow.h"

namespace qv::widgets {

// timer_ fires once and each advance re-arms it; debounce_ restarts on every folder event, so a
// burst of events within 50 ms brings a single reload.
WidgetHost::WidgetHost(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &WidgetHost::advance);
    // One rename brings several folder events; read once they settle.
    debounce_.setSingleShot(true);
    debounce_.setInterval(50);
    connect(&debounce_, &QTimer::timeout, this, &WidgetHost::reload);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { debounce_.start(); });
    // Parented to the host, so Qt deletes it along with the host.
    link_ = new ApplicationLink(options_.bus, options_.startApplication, this);
}

WidgetHost::~WidgetHost() = default;

bool WidgetHost::start() {
    auto& bus = options_.bus;
    // Without a bus connection nothing is registered and no reload signal arrives, yet start still
    // goes on and succeeds.
    if (bus.isConnected()) {
        const auto reply = bus.interface()->registerService(QString::fromLatin1(widgetHostRegistry::busName),
                                                            QDBusConnectionInterface::DontQueueService,
                                                            QDBusConnectionInterface::DontAllowReplacement);
        // Neither queued nor replaceable: when another process owns the name, start returns false
        // before any window is shown.
        if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) return false;
        bus.registerObject(QString::fromLatin1(widgetHostRegistry::hostObjectPath), this,
                           QDBusConnection::ExportScriptableSlots);
        // An empty service accepts the reload signal from any sender.
        bus.connect(QString(), QString::fromLatin1(widgetReloadBus::objectPath),
                    QString::fromLatin1(widgetReloadBus::interfaceName),
                    QString::fromLatin1(widgetReloadBus::reloadSignal), this, SLOT(reload()));
    }
    if (options_.snapshotFile) {
        const auto folder = options_.snapshotFile->parent_path();
        std::error_code ec;
        // Watching the folder rather than the file still reports a snapshot replaced by rename; a
        // missing folder leaves nothing watched.
        if (std::filesystem::is_directory(folder, ec)) watcher_.addPath(QString::fromStdString(folder.string()));
    }
    connect(&AppearanceMonitor::instance(), &AppearanceMonitor::changed, this, &WidgetHost::repaint);

    if (options_.placementsFile) {
        try {
            // An empty optional leaves the default, empty placements.
            if (auto loaded = Placements::load(*options_.placementsFile)) placements_ = *loaded;
        } catch (const std::exception& e) {
            // Kept as it is until the user places a widget again.
            placementsDamaged_ = true;
            std::cerr << "QuillavenWidgets: the placements file cannot be used (" << e.what() << ")\n";
        }
    }
    appearance_ = options_.appearance();
    // Reloading before any window exists sets current_, which addWindow then hands to each new
    // window.
    reload();
    for (const auto& p : placements_.widgets) addWindow(p);
    if (windows_.empty()) showGallery({});
    return true;
}

void WidgetHost::reload() {
    const Timeline timeline = options_.provider.timeline();
    timeline_.clear();
    for (const auto& e : timeline.entries) timeline_.push_back(std::make_shared<const WidgetEntry>(e));
    reloadAt_ = timeline.reloadAt;
    // Reset so apply never skips the first entry of the new timeline.
    current_.reset();
    // The guard stops advance from calling reload again when the new reload time has already
    // passed, which would otherwise recurse.
    reloading_ = true;
    advance();
    reloading_ = false;
    emit reloaded();
}

void WidgetHost::advance() {
    const Instant now = options_.clock();
    // A timeline reaches its reload time: a new one (whose reload time lies ahead of now).
    if (now >= reloadAt_ && !reloading_) {
        reload();
        return;
    }
    // Defaults to the first entry, so it is still shown when every entry lies ahead of now.
    std::shared_ptr<const WidgetEntry> due = timeline_.empty() ? nullptr : timeline_.front();
    Instant next = reloadAt_;
    // Example: now 100, entries at 90, 100 and 160, reload at 400 → the entry at 100 is due, next
    // is 160 and the timer waits 60000 ms.
    for (const auto& e : timeline_) {
        if (e->date > now) {
            next = std::min(next, e->date);
            break;
        }
        due = e;
    }
    apply(due);
    // A passed time clamps to 0 and fires at once; the one-day cap keeps the milliseconds within
    // int.
    const double wait = std::clamp(next - now, 0.0, 86400.0);
    timer_.start(int(std::ceil(wait * 1000.0)));
}

void WidgetHost::apply(std::shared_ptr<const WidgetEntry> entry) {
    // A null entry changes nothing, so windows keep what they show; the same pointer is not
    // redrawn.
    if (!entry || entry == current_) return;
    current_ = std::move(entry);
    for (auto& w : windows_) w->setEntry(current_, appearance_);
}

// Re-reads the appearance and redraws the windows with the current entry; a visible gallery is
// presented again with its remove target.
void WidgetHost::repaint() {
    appearance_ = options_.appearance();
    for (auto& w : windows_) w->setEntry(current_, appearance_);
    if (gallery_ && gallery_->isVisible()) showGallery(gallery_->model().removeTarget);
}

void WidgetHost::addWindow(const Placement& placement) {
    auto window = std::make_unique<WidgetWindow>(placement);
    connect(window.get(), &WidgetWindow::linkActivated, link_, &ApplicationLink::open);
    // Every placement with that id takes the new position, and the placements are saved at once.
    connect(window.get(), &WidgetWindow::moved, this, [this](const QString& id, const QPoint& at) {
        for (auto& p : placements_.widgets)
            if (p.id == id.toStdString()) {
                p.x = at.x();
                p.y = at.y();
            }
        save();
    });
    connect(window.get(), &WidgetWindow::editRequested, this,
            [this](const QString& id) { showGallery(id.toStdString()); });
    window->setEntry(current_, appearance_);
    window->show();
    windows_.push_back(std::move(window));
}

// Exported over the bus; opens the gallery with no remove target.
void WidgetHost::ShowGallery() { showGallery({}); }

void WidgetHost::showGallery(const std::string& removeTarget) {
    // Created and connected once, then reused on every later call.
    if (!gallery_) {
        gallery_ = std::make_unique<GalleryWindow>();
        connect(gallery_.get(), &GalleryWindow::addRequested, this,
                [this](int kind, int family) { addWidget(WidgetKind(kind), WidgetFamily(family)); });
        connect(gallery_.get(), &GalleryWindow::removeRequested, this, &WidgetHost::removeWidget);
    }
    gallery_->present(options_.provider.snapshot(true), appearance_, removeTarget);
    gallery_->show();
    gallery_->raise();
    gallery_->requestActivate();
}

// Example: a 1280×800 area with no windows gives the first candidate at right − 24 − width, top +
// 24. Each step moves 16 px down, and each column lies 360 px further left. A candidate must keep
// 8 px clear of every window. After eight full columns it falls back to the top-left plus 24.
QPoint WidgetHost::freePosition(WidgetFamily family) const {
    const QSizeF size = familySize(family);
    QRect area(0, 0, 1280, 800);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    // Down the right edge, then a column further left, clear of the widgets already there.
    for (int column = 0; column < 8; ++column)
        for (int y = area.top() + 24; y + int(size.height()) <= area.bottom(); y += 16) {
            const QRect candidate(area.right() - 24 - int(size.width()) - column * 360, y, int(size.width()),
                                  int(size.height()));
            const bool clear = std::none_of(windows_.begin(), windows_.end(), [&](const auto& w) {
                return w->geometry().adjusted(-8, -8, 8, 8).intersects(candidate);
            });
            if (clear) return candidate.topLeft();
        }
    return area.topLeft() + QPoint(24, 24);
}

void WidgetHost::addWidget(WidgetKind kind, WidgetFamily family) {
    // An unsupported family or a full set of placements is ignored: nothing is saved and no window
    // opens.
    if (!supports(kind, family) || placements_.widgets.size() >= Placements::widgetLimit) return;
    Placement p;
    p.id = placements_.newId();
    p.kind = kind;
    p.family = family;
    const QPoint at = freePosition(family);
    p.x = at.x();
    p.y = at.y();
    placements_.widgets.push_back(p);
    // Saved before the window exists, so the file already holds the new placement.
    save();
    addWindow(p);
}

void WidgetHost::removeWidget(const QString& id) {
    const std::string key = id.toStdString();
    std::erase_if(placements_.widgets, [&](const Placement& p) { return p.id == key; });
    // Erasing the unique_ptr destroys the window itself.
    std::erase_if(windows_, [&](const auto& w) { return w->placement().id == key; });
    save();
    if (gallery_) gallery_->hide();
}

void WidgetHost::save() {
    // Without a file the placements live only in memory.
    if (!options_.placementsFile) return;
    try {
        placements_.save(*options_.placementsFile);
        // Only a successful save clears the damaged flag.
        placementsDamaged_ = false;
    } catch (const std::exception& e) {
        std::cerr << "QuillavenWidgets: the placements could not be saved (" << e.what() << ")\n";
    }
}

}  // namespace qv::widgets
