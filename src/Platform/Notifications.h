#pragma once

// Local notifications: post at once, list and remove the ones still shown, and hear which
// action the user picked. Categories name a fixed set of actions, registered once.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv {

namespace notification {
// The reminder category and its one action.
inline constexpr const char* noteCategory = "TALDORIX_NOTE";
inline constexpr const char* silenceNoteAction = "SILENCE_NOTE";
// The user-information key that carries a reminder's note id.
inline constexpr const char* noteIdKey = "note_id";
// The action reported when the user clicks the notification itself.
inline constexpr const char* defaultAction = "default";
}  // namespace notification

struct NotificationAction {
    std::string id;
    std::string title;
    bool operator==(const NotificationAction&) const = default;
};

struct NotificationCategory {
    std::string id;
    std::vector<NotificationAction> actions;
    bool operator==(const NotificationCategory&) const = default;
};

struct NotificationRequest {
    std::string id;        // ours; a new request with the id of a shown one replaces it
    std::string title;     // plain text
    std::string body;      // plain text, never markup
    std::string category;  // empty: no actions
    std::map<std::string, std::string> userInfo;
    bool operator==(const NotificationRequest&) const = default;
};

struct NotificationResponse {
    std::string requestId;
    std::string actionId;  // notification::defaultAction for a click on the notification
    std::map<std::string, std::string> userInfo;
    bool operator==(const NotificationResponse&) const = default;
};

class Notifications {
public:
    using Done = std::function<void(bool delivered)>;
    using ResponseHandler = std::function<void(const NotificationResponse&)>;

    virtual ~Notifications() = default;

    // Replaces the registered categories.
    virtual void setCategories(std::vector<NotificationCategory> categories) = 0;

    // Asks for permission to notify; the answer is not reported (nothing to ask on Linux,
    // but it warms up the connection to the notification service).
    virtual void requestAuthorization() = 0;

    // Shows the notification at once. `done`, when given, is called later on the calling
    // thread, never from inside `post`: true once the service took it, false when it
    // refused it or no notification service is there.
    virtual void post(const NotificationRequest& request, Done done = {}) = 0;

    // Our ids of the notifications still shown, in posting order.
    virtual std::vector<std::string> delivered() const = 0;

    // Takes the notifications with these ids off the screen; unknown ids are skipped.
    virtual void remove(const std::vector<std::string>& ids) = 0;

    // Called on the calling thread when the user clicks a notification or picks an action.
    virtual void setResponseHandler(ResponseHandler handler) = 0;
};

}  // namespace qv
