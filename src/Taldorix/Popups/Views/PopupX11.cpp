/*
 * Answers the popups' questions to the X server by reading and writing EWMH properties over Qt's
 * own xcb connection. Each public function first calls connection(), and when that returns null it
 * gives its neutral answer or changes nothing. Atoms are interned by name on every call. Each
 * reply is released through Reply's std::free deleter, so early returns leak nothing.
 * otherWindowFullscreen reads the active window's state, type and geometry. compositing asks who
 * owns the compositing-manager selection of the DISPLAY screen. markPopup replaces a window's
 * state and desktop properties and flushes.
 */
#include "Taldorix/Popups/Views/PopupX11.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include <xcb/xcb.h>

namespace qv::PopupX11 {
namespace {

// xcb allocates its replies with malloc, so they are released with std::free. Reply ties that
// release to scope.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t* connection() {
    // qGuiApp is null before the application exists. The platform check returns null on Wayland
    // and offscreen, so no xcb call is made there.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    // A failed request gives XCB_ATOM_NONE, and later property reads with it come back empty.
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The screen number of DISPLAY (":1.0" is screen 0); Qt opens the default screen.
int screenNumber() {
    const char* display = std::getenv("DISPLAY");
    if (!display) return 0;
    const std::string text = display;
    const auto colon = text.rfind(':');
    // The screen number follows the last colon. For example, "host:1.2" gives 2, while ":1" has no
    // dot and gives 0.
    const auto dot = text.find('.', colon == std::string::npos ? 0 : colon);
    return dot == std::string::npos ? 0 : std::atoi(text.c_str() + dot + 1);
}

xcb_screen_t* defaultScreen(xcb_connection_t* c) {
    int number = screenNumber();
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps forward to the numbered root, but never past the last one. A number larger than the
    // screen count ends on the last root.
    for (; number > 0 && it.rem > 1; --number) xcb_screen_next(&it);
    return it.data;
}

// The 32-bit values of a window property (atoms, windows, cardinals); empty when unset.
std::vector<std::uint32_t> values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 256), nullptr));
    // A missing reply, a format other than 32 or a different type all count as unset.
    if (!reply || reply->format != 32 || reply->type != type) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so it is divided by 4 to count 32-bit values.
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t value) {
    for (auto v : list)
        if (v == value) return true;
    return false;
}

bool ours(xcb_connection_t* c, xcb_window_t window) {
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == window) return true;
    const auto pid = values(c, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    return !pid.empty() && pid.front() == std::uint32_t(::getpid());
}

}  // namespace

bool otherWindowFullscreen(const QRect& screen) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    xcb_screen_t* root = defaultScreen(c);
    if (!root) return false;
    const auto active = values(c, root->root, atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    // No active window, or None as the active window, means nothing covers the screen.
    if (active.empty() || active.front() == XCB_NONE) return false;
    const xcb_window_t window = active.front();
    if (ours(c, window)) return false;

    const auto states = values(c, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    const auto types = values(c, window, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
    const bool fullscreenState = contains(states, atom(c, "_NET_WM_STATE_FULLSCREEN"));
    // A window with no type counts as normal. A typed non-normal window is skipped unless its
    // state says full screen.
    const bool normal = types.empty() || contains(types, atom(c, "_NET_WM_WINDOW_TYPE_NORMAL"));
    if (!fullscreenState && !normal) return false;

    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root->root, 0, 0), nullptr));
    if (!geometry || !origin) return false;
    const QRect bounds(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    // The screen is shrunk by 2 on each side before the test. For a 1920×1080 screen, a window
    // from (2,2) that is 1916×1076 still counts as full screen.
    return bounds.contains(screen.adjusted(2, 2, -2, -2));
}

bool compositing() {
    xcb_connection_t* c = connection();
    if (!c) return false;
    // For screen 0 this is "_NET_WM_CM_S0". Any owner of that selection counts as a running
    // compositor.
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber());
    const xcb_atom_t selection = atom(c, name.c_str());
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return owner && owner->owner != XCB_NONE;
}

void markPopup(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const auto id = xcb_window_t(window->winId());
    // Replace mode overwrites the window's whole state list with exactly these four atoms.
    const std::uint32_t states[] = {atom(c, "_NET_WM_STATE_ABOVE"), atom(c, "_NET_WM_STATE_STICKY"),
                                    atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 4, states);
    // In EWMH, 0xFFFFFFFF as _NET_WM_DESKTOP means every desktop.
    const std::uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    // The flush sends both property changes to the server now, rather than waiting for the next Qt
    // flush.
    xcb_flush(c);
}

}  // namespace qv::PopupX11
