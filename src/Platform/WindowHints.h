#pragma once

// EWMH hints for our own top-level windows on X11 (over xcb): stacking layer, all desktops,
// taskbar and pager, changed at run time on a mapped window without re-creating it; the
// compositor check and the current desktop. Off any X11 session (Wayland without XWayland,
// Qt's offscreen platform) every call does nothing and the queries answer "unknown".

#include <cstdint>
#include <optional>

class QRegion;
class QSize;
class QWindow;

namespace qv {

struct WindowHintSet {
    enum class Layer { normal, below, above };
    Layer layer = Layer::normal;
    bool sticky = false;       // on every virtual desktop
    bool skipTaskbar = false;
    bool skipPager = false;
    bool operator==(const WindowHintSet&) const = default;
};

namespace WindowHints {

// Before the application object exists: on a Wayland session that also offers X11 (XWayland)
// ask Qt for its xcb platform, unless the user chose a platform.
void preferX11Platform();

// Whether this process talks to an X server; the first "no" is logged once (placement and
// levels are then off).
bool available();

// Sets the hints of `window` (a shown top-level window; an unmapped one gets them as
// properties that the window manager reads when it maps it).
void apply(QWindow* window, const WindowHintSet& hints);

// Moves `window` to the virtual desktop the user is on (a sticky window stays sticky).
void moveToCurrentDesktop(QWindow* window);

// _NET_CURRENT_DESKTOP of the root window; absent off X11 or without an EWMH manager.
std::optional<std::uint32_t> currentDesktop();

// Whether a compositing manager owns _NET_WM_CM_S<screen>; absent off X11.
std::optional<bool> compositing();

// The pixels of a `size` window that a rounded rectangle of corner `radius` covers (a pixel
// counts when its centre lies inside): the window's shape where nothing shows through its
// transparent corners.
QRegion roundedShape(const QSize& size, double radius);

}  // namespace WindowHints
}  // namespace qv
