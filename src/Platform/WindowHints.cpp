/*
 * Sets EWMH window hints and reads desktop state over the xcb connection Qt already holds. Every
 * public call gets that connection through connection(), which is null off X11, and then does
 * nothing. apply takes two paths: for a mapped window it sends client messages to the root window
 * for the manager to act on. For an unmapped window it writes the _NET_WM_STATE and
 * _NET_WM_DESKTOP properties directly. Atoms are interned again on each use, each with a blocking
 * round trip.
 */
#include "Platform/WindowHints.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRegion>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace qv::WindowHints {

namespace {

Q_LOGGING_CATEGORY(hintsLog, "qv.windowhints")

constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

// The action word of a _NET_WM_STATE client message, as EWMH numbers it.
enum StateAction : std::uint32_t { removeState = 0, addState = 1 };

xcb_connection_t* connection() {
    if (!available()) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Gives XCB_ATOM_NONE when the server returns no reply; xcb replies are malloc'd, hence free.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// The screen number of DISPLAY (":1.0" is screen 0); Qt opens the default screen.
int screenNumber() {
    // "host:10.1" gives 1; a value without a dot after the last colon gives 0.
    const char* display = std::getenv("DISPLAY");
    if (!display) return 0;
    const std::string text = display;
    const auto colon = text.rfind(':');
    const auto dot = text.find('.', colon == std::string::npos ? 0 : colon);
    return dot == std::string::npos ? 0 : std::atoi(text.c_str() + dot + 1);
}

xcb_window_t rootWindow(xcb_connection_t* c) {
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Stops at the last screen, so a number larger than the screen count picks the last one.
    for (int i = screenNumber(); i > 0 && it.rem > 1; --i) xcb_screen_next(&it);
    return it.data ? it.data->root : xcb_window_t{XCB_NONE};
}

// A failed reply counts as unmapped; a mapped but unviewable window counts as mapped.
bool mapped(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool result = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(reply);
    return result;
}

// A client message to the root window, as EWMH asks for mapped windows (source 1: an application).
void sendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::vector<std::uint32_t> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    // EWMH messages carry exactly five 32-bit words; missing ones are sent as zero.
    data.resize(5, 0);
    for (int i = 0; i < 5; ++i) event.data.data32[i] = data[static_cast<size_t>(i)];
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// Reads only the first 32-bit item. A missing property, another type or format, or a value shorter
// than four bytes gives nothing.
std::optional<std::uint32_t> cardinal(xcb_connection_t* c, xcb_window_t window, const char* name) {
    const auto cookie = xcb_get_property(c, 0, window, atom(c, name), XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    std::optional<std::uint32_t> value;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

// Asks for at most 64 longs, so only the first 64 atoms are read; the value length is in bytes,
// hence the division by four.
std::vector<xcb_atom_t> atomList(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    const auto cookie = xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return atoms;
}

}  // namespace

// A platform the user set is kept, and xcb is only requested when both WAYLAND_DISPLAY and DISPLAY
// are non-empty.
void preferX11Platform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY")) return;
    qputenv("QT_QPA_PLATFORM", "xcb");
}

bool available() {
    // Decided once per process: a first call made before the QGuiApplication exists caches "false"
    // for the whole run.
    static const bool x11 = [] {
        const bool yes = qGuiApp && qGuiApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr;
        if (!yes)
            qCInfo(hintsLog, "Not an X11 session (platform \"%s\"): panel placement and levels are off",
                   qPrintable(QGuiApplication::platformName()));
        return yes;
    }();
    return x11;
}

void apply(QWindow* window, const WindowHintSet& hints) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t netWmState = atom(c, "_NET_WM_STATE");
    // Each managed state paired with whether these hints want it; both branches below work from
    // this table.
    const std::pair<xcb_atom_t, bool> states[] = {
        {atom(c, "_NET_WM_STATE_ABOVE"), hints.layer == WindowHintSet::Layer::above},
        {atom(c, "_NET_WM_STATE_BELOW"), hints.layer == WindowHintSet::Layer::below},
        {atom(c, "_NET_WM_STATE_STICKY"), hints.sticky},
        {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), hints.skipTaskbar},
        {atom(c, "_NET_WM_STATE_SKIP_PAGER"), hints.skipPager},
    };
    // Once mapped, the window manager owns _NET_WM_STATE, so changes go as requests: action, atom,
    // no second atom, source 1.
    if (mapped(c, id)) {
        // Removals first, so "above" and "below" are never asked for together.
        for (const bool adding : {false, true})
            for (const auto& [state, on] : states)
                if (on == adding) sendToRoot(c, id, netWmState, {on ? addState : removeState, state, 0, 1});
        // A non-sticky window is pinned to the current desktop; when that desktop is unknown, no
        // desktop request is sent.
        const std::optional<std::uint32_t> desktop = hints.sticky ? allDesktops : currentDesktop();
        if (desktop) sendToRoot(c, id, atom(c, "_NET_WM_DESKTOP"), {*desktop, 1});
    } else {
        // Unmapped: the property is rewritten in full, keeping any states that this table does not
        // manage.
        std::vector<xcb_atom_t> list;
        for (const xcb_atom_t existing : atomList(c, id, netWmState)) {
            bool ours = false;
            for (const auto& state : states) ours = ours || existing == state.first;
            if (!ours) list.push_back(existing);
        }
        for (const auto& [state, on] : states)
            if (on) list.push_back(state);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(list.size()), list.data());
        const xcb_atom_t wmDesktop = atom(c, "_NET_WM_DESKTOP");
        if (hints.sticky) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, wmDesktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
        } else {
            // A non-sticky unmapped window gets no preset desktop at all.
            xcb_delete_property(c, id, wmDesktop);
        }
    }
    // xcb buffers requests, so without the flush nothing would reach the server until some later
    // call.
    xcb_flush(c);
}

void moveToCurrentDesktop(QWindow* window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto desktop = currentDesktop();
    const auto own = cardinal(c, id, "_NET_WM_DESKTOP");
    // Without its desktop the window is not managed yet, and will be mapped on the current one;
    // one on another desktop is unmapped there, so "mapped" says nothing here.
    if (!desktop || !own || *own == allDesktops || *own == *desktop) return;
    sendToRoot(c, id, atom(c, "_NET_WM_DESKTOP"), {*desktop, 1});
    xcb_flush(c);
}

std::optional<std::uint32_t> currentDesktop() {
    xcb_connection_t* c = connection();
    if (!c) return std::nullopt;
    return cardinal(c, rootWindow(c), "_NET_CURRENT_DESKTOP");
}

std::optional<bool> compositing() {
    xcb_connection_t* c = connection();
    if (!c) return std::nullopt;
    // The selection is per screen, for example "_NET_WM_CM_S0" for screen 0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber());
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom(c, name.c_str())), nullptr);
    // A failed reply reads as "no compositor" (false), not as unknown.
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

QRegion roundedShape(const QSize& size, double radius) {
    const int w = size.width(), h = size.height();
    if (w <= 0 || h <= 0) return {};
    // Negative radii become 0, which gives the full rectangle; radii above half the shorter side
    // are capped there.
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2.0);
    // Rectangle of the rows between the two corner bands.
    QRegion shape(0, std::min(int(r), h / 2), w, h - 2 * std::min(int(r), h / 2));
    // Row by row through the corner band, mirrored to the bottom.
    for (int y = 0; y < int(r) && y < h / 2; ++y) {
        const double dy = r - (y + 0.5);
        // This is the inset at which a pixel centre enters the circle. For a 10x10 window with
        // radius 3, row 0 has dy = 2.5 and sqrt(2.75) ≈ 1.66, so ceil(3 - 1.66 - 0.5) = ceil(0.84)
        // gives inset 1. Rows 1 and 2 give 0.
        const int inset = std::max(0, int(std::ceil(r - std::sqrt(std::max(0.0, r * r - dy * dy)) - 0.5)));
        // A row whose insets would cover the whole width adds nothing.
        if (inset * 2 >= w) continue;
        shape += QRegion(inset, y, w - 2 * inset, 1);
        shape += QRegion(inset, h - 1 - y, w - 2 * inset, 1);
    }
    return shape;
}

}  // namespace qv::WindowHints
