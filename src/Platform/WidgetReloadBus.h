#pragma once

// How the application tells the widget program to reload its timelines: a D-Bus signal on
// the session bus, without arguments. The widget program subscribes to
//   path "/ir/taldorix/QuillavenWidgets", interface "ir.taldorix.QuillavenWidgets",
//   member "ReloadTimelines"
// and re-reads the snapshot file when it arrives. A signal needs no listener: with no widget
// program running nothing happens. The names live here so both programs use the same ones.

#include <QString>

namespace qv {

namespace widgetReloadBus {
inline constexpr const char* objectPath = "/ir/taldorix/QuillavenWidgets";
inline constexpr const char* interfaceName = "ir.taldorix.QuillavenWidgets";
inline constexpr const char* reloadSignal = "ReloadTimelines";
}  // namespace widgetReloadBus

// Sends the reload signal; without a session bus it does nothing and returns false.
class WidgetReloadSender {
public:
    // On the session bus.
    WidgetReloadSender();
    // On an already open bus connection of that name.
    explicit WidgetReloadSender(const QString& connectionName);

    bool reload() const;

private:
    QString connectionName_;
};

}  // namespace qv
