#pragma once

// How other programs reach the running application on the session bus: the well-known name
// its running copy owns and the methods it serves there. The widget program hands widget
// links over through `OpenUrls`; a copy started second forwards its arguments the same way.
// The names live here so every side uses the same ones.

namespace qv::applicationBus {

inline constexpr const char* serviceName = "ir.taldorix.widget.macos";
inline constexpr const char* objectPath = "/ir/taldorix/Taldorix";
inline constexpr const char* interfaceName = "ir.taldorix.Taldorix";
inline constexpr const char* openUrlsMethod = "OpenUrls";  // (as)
inline constexpr const char* showMethod = "Show";
inline constexpr const char* quitMethod = "Quit";

// The desktop entry that opens "quillaven:" links in the application (its Exec takes the link
// as %u); also how the widget program starts the application when it is not running.
inline constexpr const char* linkHandlerEntry = "ir.taldorix.widget.macos.links.desktop";
inline constexpr const char* linkScheme = "quillaven";

}  // namespace qv::applicationBus
