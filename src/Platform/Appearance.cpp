/*
 * Works out the desktop appearance (dark mode, accent, reduced motion, reduced transparency,
 * compositing) from the XDG desktop portal Settings interface on the session D-Bus, plus a
 * compositor probe. current tries, in order, a test override set through setOverride, the
 * QUILLAVEN_APPEARANCE list parsed once, and the process-wide AppearanceMonitor. The monitor reads
 * every group with ReadAll on construction, falls back to one Read per known key on portals that
 * lack ReadAll, and then keeps its copy current from SettingChanged signals under a mutex.
 * fromPortal turns the stored maps into an Appearance each time one is asked for.
 */
#include "Platform/Appearance.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QStringList>

#if QT_CONFIG(xcb)
#include <dlfcn.h>
#include <xcb/xcb.h>
#endif

namespace qv {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeA11y = QStringLiteral("org.gnome.desktop.a11y.interface");

// The settings we read, by namespace and key.
const QList<QPair<QString, QString>>& knownKeys() {
    // Used only by the per-key Read fallback; ReadAll fetches the whole groups instead.
    static const QList<QPair<QString, QString>> keys = {
        {kAppearance, QStringLiteral("color-scheme")},   {kAppearance, QStringLiteral("accent-color")},
        {kAppearance, QStringLiteral("contrast")},       {kAppearance, QStringLiteral("reduced-motion")},
        {kGnome, QStringLiteral("enable-animations")},   {kGnomeA11y, QStringLiteral("high-contrast")},
    };
    return keys;
}

// The portal wraps values in variants, sometimes twice (the old Read call).
QVariant unwrap(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>()) value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

// Booleans are refused explicitly because QVariant turns true into 1, which would read as "dark"
// or "reduced" in the checks of fromPortal.
std::optional<unsigned> number(const QVariant& raw) {
    const QVariant value = unwrap(raw);
    bool ok = false;
    const unsigned n = value.toUInt(&ok);
    if (!ok || value.userType() == QMetaType::Bool) return std::nullopt;
    return n;
}

// Strict: only a real boolean counts, so a number such as 0 or 1 gives nullopt.
std::optional<bool> boolean(const QVariant& raw) {
    const QVariant value = unwrap(raw);
    if (value.userType() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

// "accent-color" is a structure of three doubles in 0...1; anything outside means "no accent".
std::optional<QColor> accentColor(const QVariant& raw) {
    const QVariant value = unwrap(raw);
    // The -1 starting values fail the range check below if a component is never filled in.
    double rgb[3] = {-1, -1, -1};
    // A D-Bus structure arrives still marshalled as a QDBusArgument; the list branch accepts
    // values that are already plain variant lists.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = qvariant_cast<QDBusArgument>(value);
        if (argument.currentType() != QDBusArgument::StructureType) return std::nullopt;
        argument.beginStructure();
        argument >> rgb[0] >> rgb[1] >> rgb[2];
        argument.endStructure();
    } else if (value.canConvert<QVariantList>()) {
        const QVariantList list = value.toList();
        if (list.size() != 3) return std::nullopt;
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            rgb[i] = list[i].toDouble(&ok);
            if (!ok) return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // Written as a negated range test so NaN is rejected too.
    for (double c : rgb)
        if (!(c >= 0 && c <= 1)) return std::nullopt;
    return QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]));
}

#if QT_CONFIG(xcb)
// libxcb is already loaded by Qt's xcb platform; its functions are looked up rather than linked.
bool x11SelectionOwned(xcb_connection_t* connection, const char* name) {
    // RTLD_NOLOAD only returns a handle when the library is already loaded; without one,
    // compositing is assumed.
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!xcb) return true;
    auto intern = reinterpret_cast<decltype(&xcb_intern_atom)>(dlsym(xcb, "xcb_intern_atom"));
    auto internReply = reinterpret_cast<decltype(&xcb_intern_atom_reply)>(dlsym(xcb, "xcb_intern_atom_reply"));
    auto owner = reinterpret_cast<decltype(&xcb_get_selection_owner)>(dlsym(xcb, "xcb_get_selection_owner"));
    auto ownerReply =
        reinterpret_cast<decltype(&xcb_get_selection_owner_reply)>(dlsym(xcb, "xcb_get_selection_owner_reply"));
    bool owned = true;
    if (intern && internReply && owner && ownerReply) {
        // only_if_exists is 1, so no atom is created; XCB_ATOM_NONE means the name was never
        // interned, so nothing can own it and the result is false.
        if (auto* atom = internReply(connection, intern(connection, 1, uint16_t(std::strlen(name)), name), nullptr)) {
            const xcb_atom_t selection = atom->atom;
            // xcb replies are heap blocks the caller frees, so each reply is freed once its field
            // has been read.
            std::free(atom);
            owned = false;
            if (selection != XCB_ATOM_NONE) {
                if (auto* reply = ownerReply(connection, owner(connection, selection), nullptr)) {
                    owned = reply->owner != XCB_WINDOW_NONE;
                    std::free(reply);
                }
            }
        }
    }
    // Balances the reference taken by dlopen; the library stays loaded for Qt.
    dlclose(xcb);
    return owned;
}
#endif

// Wayland always counts as composited; on X11 a missing connection or a failed lookup counts as
// composited, and any other platform counts as not composited.
bool compositorRuns() {
    if (!qGuiApp) return false;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) return true;
#if QT_CONFIG(xcb)
    if (platform == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        // Only screen 0's selection is checked.
        if (!x11 || !x11->connection()) return true;
        // A compositing manager owns the selection _NET_WM_CM_S<screen> (EWMH).
        return x11SelectionOwned(x11->connection(), "_NET_WM_CM_S0");
    }
#endif
    // Offscreen and the like draw into images: nothing shows through.
    return false;
}

// Returns an empty map when the session bus is unreachable or the portal answers with an error
// other than an unknown method.
Appearance::PortalSettings readPortal() {
    Appearance::PortalSettings settings;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return settings;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("ReadAll"));
    call << QStringList{kAppearance, kGnome, kGnomeA11y};
    // Blocks for at most one second, so a hung portal delays start-up by that much and no more.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    // A ReadAll reply is one map of group name to key-value map; any other shape falls through to
    // the checks below.
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
        reply.arguments().first().userType() == qMetaTypeId<QDBusArgument>()) {
        const auto map = qvariant_cast<QDBusArgument>(reply.arguments().first());
        map.beginMap();
        while (!map.atEnd()) {
            QString group;
            QVariantMap values;
            map.beginMapEntry();
            map >> group >> values;
            map.endMapEntry();
            settings[group] = values;
        }
        map.endMap();
        return settings;
    }
    // Only UnknownMethod, the answer of a portal without ReadAll, leads to the per-key fallback;
    // every other error, a timeout included, leaves the settings empty.
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        return settings;
    // Portals before version 2 have only Read.
    for (const auto& [group, key] : knownKeys()) {
        QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
        read << group << key;
        const QDBusMessage answer = bus.call(read, QDBus::Block, 1000);
        // Keys the portal does not answer are simply left out, so fromPortal sees them as unset.
        if (answer.type() == QDBusMessage::ReplyMessage && answer.arguments().size() == 1)
            settings[group][key] = unwrap(answer.arguments().first());
    }
    return settings;
}

// The test override lives behind its own mutex, separate from the monitor's.
struct Overrides {
    std::mutex mutex;
    std::optional<Appearance> test;
};

Overrides& overrides() {
    static Overrides o;
    return o;
}

}  // namespace

// Missing groups or keys give invalid variants, which number and boolean turn into nullopt, so
// each flag defaults to false. For example, color-scheme 2 leaves dark false, and an unset
// reduced-motion with enable-animations false still sets reduceMotion.
Appearance Appearance::fromPortal(const PortalSettings& settings, bool compositing) {
    Appearance a;
    a.compositing = compositing;
    const QVariantMap appearance = settings.value(kAppearance);
    const QVariantMap gnome = settings.value(kGnome);
    const QVariantMap gnomeA11y = settings.value(kGnomeA11y);
    // color-scheme: 0 no preference, 1 dark, 2 light.
    a.dark = number(appearance.value(QStringLiteral("color-scheme"))) == 1u;
    a.accent = accentColor(appearance.value(QStringLiteral("accent-color")));
    a.reduceMotion = number(appearance.value(QStringLiteral("reduced-motion"))) == 1u ||
                     boolean(gnome.value(QStringLiteral("enable-animations"))) == false;
    // High contrast asks for plain, opaque surfaces.
    a.reduceTransparency = number(appearance.value(QStringLiteral("contrast"))) == 1u ||
                           boolean(gnomeA11y.value(QStringLiteral("high-contrast"))) == true;
    return a;
}

// Comma-separated words with surrounding spaces trimmed; unknown words are ignored. For example, "
// dark , accent=#ff8800" sets dark and the accent. An empty text gives nullopt, but a text of only
// unknown words gives a default Appearance, which still replaces the portal's.
std::optional<Appearance> Appearance::fromOverride(std::string_view text) {
    if (text.empty()) return std::nullopt;
    Appearance a;
    while (!text.empty()) {
        const auto comma = text.find(',');
        std::string_view word = text.substr(0, comma);
        // With no further comma the rest is the last word and the loop ends.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
        if (word == "dark") a.dark = true;
        else if (word == "light") a.dark = false;
        else if (word == "reduce-motion") a.reduceMotion = true;
        else if (word == "reduce-transparency") a.reduceTransparency = true;
        else if (word == "no-compositor") a.compositing = false;
        else if (word.substr(0, 7) == "accent=") {
            // An accent that QColor cannot parse leaves the accent unset instead of failing the
            // whole override.
            const QColor accent(QString::fromUtf8(word.data() + 7, qsizetype(word.size() - 7)));
            if (accent.isValid()) a.accent = accent;
        }
    }
    return a;
}

// The test override is checked on every call, so setOverride takes effect at once.
Appearance Appearance::current() {
    {
        Overrides& o = overrides();
        std::lock_guard lock(o.mutex);
        if (o.test) return *o.test;
    }
    // The environment is read once per process; later changes to the variable are not seen.
    static const std::optional<Appearance> environment = [] {
        const char* text = std::getenv("QUILLAVEN_APPEARANCE");
        return fromOverride(text ? text : "");
    }();
    if (environment) return *environment;
    return AppearanceMonitor::instance().appearance();
}

void Appearance::setOverride(std::optional<Appearance> appearance) {
    Overrides& o = overrides();
    std::lock_guard lock(o.mutex);
    o.test = std::move(appearance);
}

AppearanceMonitor& AppearanceMonitor::instance() {
    static AppearanceMonitor* monitor = new AppearanceMonitor;  // lives as long as the process
    return *monitor;
}

// The first call to instance() pays for the blocking portal read and the compositor probe.
AppearanceMonitor::AppearanceMonitor() {
    settings_ = readPortal();
    compositing_ = compositorRuns();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus no signal is connected, so the settings read at start-up never change.
    if (bus.isConnected())
        bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(settingChanged(QString, QString, QDBusVariant)));
}

Appearance AppearanceMonitor::appearance() const {
    std::lock_guard lock(mutex_);
    // Compositing is fixed at construction; only the portal settings change after that.
    return Appearance::fromPortal(settings_, compositing_);
}

void AppearanceMonitor::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    {
        std::lock_guard lock(mutex_);
        // The raw variant is stored; unwrap in the readers strips any nested D-Bus variants.
        settings_[group][key] = value.variant();
    }
    // Emitted after the lock is released, so a receiver can call appearance() directly.
    emit changed();
}

}  // namespace qv
