#pragma once

// The popups' few questions to the X server, over the connection Qt already has. Off X11
// (Wayland without XWayland, the offscreen platform) nothing is changed and the answers are
// "no full-screen window" and "no compositor".

#include <QRect>

class QWidget;

namespace qv::PopupX11 {

// Whether the active window belongs to another program and fills `screen` (in device
// pixels of the root window) up to 2 pixels from each edge: full screen by its state, or a
// normal window as large as the screen.
bool otherWindowFullscreen(const QRect& screen);

// Whether a compositing manager runs (window opacity and translucency work only then).
bool compositing();

// Marks a created, not yet mapped window as a popup: above other windows, on every
// desktop, out of the taskbar and the pager.
void markPopup(QWidget* window);

}  // namespace qv::PopupX11
