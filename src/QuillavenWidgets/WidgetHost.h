#pragma once

// The widget host in place of the desktop's own widget service: one window per placed widget,
// entries shown on the provider's timeline, a reload when the application signals it or the
// snapshot folder changes, the "Add widget" gallery, and clicks handed to the application.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDBusConnection>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include "Platform/Appearance.h"
#include "QuillavenWidgets/Placements.h"
#include "QuillavenWidgets/WidgetProvider.h"

namespace qv::widgets {

class ApplicationLink;
class GalleryWindow;
class WidgetWindow;

class WidgetHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ir.taldorix.QuillavenWidgets.Host")

public:
    struct Options {
        Provider provider;
        std::optional<std::filesystem::path> snapshotFile;
        std::optional<std::filesystem::path> placementsFile;
        QDBusConnection bus = QDBusConnection(QString());
        std::function<bool()> startApplication;
        std::function<Appearance()> appearance = [] { return Appearance::current(); };
        std::function<Instant()> clock = qv::now;
    };

    explicit WidgetHost(Options options, QObject* parent = nullptr);
    ~WidgetHost() override;

    // Takes the host's bus name (false: another host has it), listens for reloads, shows the
    // placed widgets (the gallery when there are none) and starts the timeline.
    bool start();

    // Shows the entry due now and waits for the next one (or the reload time).
    void advance();

    const std::vector<std::unique_ptr<WidgetWindow>>& windows() const { return windows_; }
    GalleryWindow* gallery() const { return gallery_.get(); }
    ApplicationLink* applicationLink() const { return link_; }
    const Placements& placements() const { return placements_; }
    bool placementsDamaged() const { return placementsDamaged_; }
    const std::vector<std::shared_ptr<const WidgetEntry>>& timeline() const { return timeline_; }
    Instant reloadAt() const { return reloadAt_; }
    std::shared_ptr<const WidgetEntry> currentEntry() const { return current_; }
    // Milliseconds until the next wake-up; negative when none is planned.
    int nextWake() const { return timer_.isActive() ? timer_.remainingTime() : -1; }

    void addWidget(WidgetKind kind, WidgetFamily family);
    void removeWidget(const QString& id);

public slots:
    // Reads the snapshot again and starts a new timeline (also on the application's signal).
    void reload();
    // Opens the "Add widget" gallery (also over the bus).
    Q_SCRIPTABLE void ShowGallery();

signals:
    void reloaded();

private:
    void showGallery(const std::string& removeTarget);
    void addWindow(const Placement& placement);
    void save();
    void apply(std::shared_ptr<const WidgetEntry> entry);
    void repaint();
    QPoint freePosition(WidgetFamily family) const;

    Options options_;
    Placements placements_;
    bool placementsDamaged_ = false;
    std::vector<std::unique_ptr<WidgetWindow>> windows_;
    std::unique_ptr<GalleryWindow> gallery_;
    ApplicationLink* link_ = nullptr;
    QFileSystemWatcher watcher_;
    QTimer timer_;
    QTimer debounce_;
    std::vector<std::shared_ptr<const WidgetEntry>> timeline_;
    Instant reloadAt_;
    bool reloading_ = false;
    std::shared_ptr<const WidgetEntry> current_;
    Appearance appearance_;
};

}  // namespace qv::widgets
