#pragma once

#include <mutex>
#include <optional>
#include <string_view>

#include <QColor>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusVariant;

namespace qv {

// How the desktop wants things drawn: light or dark, with or without motion and translucency,
// and its accent colour. Read from the desktop settings portal; without a portal (no session
// bus, no desktop) it is light, with motion and translucency, and no accent of its own.
struct Appearance {
    bool dark = false;
    bool reduceMotion = false;
    bool reduceTransparency = false;
    // A compositing manager runs, so translucent windows show what lies behind them.
    bool compositing = true;
    std::optional<QColor> accent;

    // Translucent materials may be drawn; otherwise surfaces are opaque.
    bool translucent() const { return !reduceTransparency && compositing; }

    // Portal settings by namespace and key ("org.freedesktop.appearance" → "color-scheme" → 1).
    using PortalSettings = QMap<QString, QVariantMap>;
    static Appearance fromPortal(const PortalSettings& settings, bool compositing);
    // The test override "QUILLAVEN_APPEARANCE": comma-separated words "light", "dark",
    // "reduce-motion", "reduce-transparency", "no-compositor", "accent=#RRGGBB". Absent or
    // empty text: no override; unknown words are ignored.
    static std::optional<Appearance> fromOverride(std::string_view text);

    // The override set by a test, else the environment's, else the portal's (followed live).
    // The first call without an override asks the portal; call it on the main thread.
    static Appearance current();
    static void setOverride(std::optional<Appearance> appearance);

    bool operator==(const Appearance&) const = default;
};

// Keeps the portal's appearance settings current; created by the first Appearance::current().
class AppearanceMonitor : public QObject {
    Q_OBJECT

public:
    static AppearanceMonitor& instance();
    Appearance appearance() const;

signals:
    void changed();

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    AppearanceMonitor();

    mutable std::mutex mutex_;
    Appearance::PortalSettings settings_;
    bool compositing_ = true;
};

}  // namespace qv
