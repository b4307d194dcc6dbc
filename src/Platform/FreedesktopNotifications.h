#pragma once

// Notifications through the desktop's notification service (org.freedesktop.Notifications)
// on the session bus. Only the current owner of the service name is talked to and heard:
// its unique bus name is taken from its first answer, and the action and close signals
// are subscribed with that name, so no other program on the bus can forge an answer.
// Without a session bus or a service every post fails quietly, and a call the service never
// answers fails at its time-out. Where the service offers actions, a notification carries
// "default" (a click on it) and its category's actions, each with its title.

#include <QString>

#include <memory>

#include "Platform/Notifications.h"

namespace qv {

class FreedesktopNotifications final : public Notifications {
public:
    struct Options {
        std::string appName = "Quillaven";
        std::string desktopEntry;  // the application's desktop entry id, without ".desktop"
        std::string appIcon;
        // How long a call may go unanswered before it counts as failed.
        int callTimeoutMs = 5000;
    };

    // On the session bus.
    explicit FreedesktopNotifications(Options options);
    FreedesktopNotifications();
    // On an already open bus connection of that name (QDBusConnection::connectToBus).
    FreedesktopNotifications(const QString& connectionName, Options options);
    ~FreedesktopNotifications() override;

    void setCategories(std::vector<NotificationCategory> categories) override;
    void requestAuthorization() override;
    void post(const NotificationRequest& request, Done done = {}) override;
    std::vector<std::string> delivered() const override;
    void remove(const std::vector<std::string>& ids) override;
    void setResponseHandler(ResponseHandler handler) override;

    // The service name, object path and interface of the protocol.
    static const char* const serviceName;
    static const char* const objectPath;
    static const char* const interfaceName;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The body as a markup-rendering service must get it: &, < and > written as entities.
std::string escapeNotificationMarkup(std::string_view text);

}  // namespace qv
