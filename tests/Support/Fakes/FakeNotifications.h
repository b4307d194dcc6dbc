#pragma once

// Notifications for tests: records what is posted and removed; the test answers the posts
// (answerPosts) and plays the user (respond).

#include <algorithm>
#include <utility>

#include "Platform/Notifications.h"

namespace qv {

class FakeNotifications final : public Notifications {
public:
    std::vector<NotificationCategory> categories;
    std::vector<NotificationRequest> posts;             // every post, in order
    std::vector<std::vector<std::string>> removals;     // every remove call, in order
    int authorizationRequests = 0;
    bool refuse = false;  // answer posts with false and show nothing

    void setCategories(std::vector<NotificationCategory> c) override { categories = std::move(c); }
    void requestAuthorization() override { ++authorizationRequests; }

    void post(const NotificationRequest& request, Done done) override {
        posts.push_back(request);
        pending_.emplace_back(request, std::move(done));
    }

    std::vector<std::string> delivered() const override {
        std::vector<std::string> ids;
        for (const auto& r : shown_) ids.push_back(r.id);
        return ids;
    }

    void remove(const std::vector<std::string>& ids) override {
        removals.push_back(ids);
        std::erase_if(shown_, [&](const auto& r) { return std::find(ids.begin(), ids.end(), r.id) != ids.end(); });
    }

    void setResponseHandler(ResponseHandler handler) override { handler_ = std::move(handler); }

    // Answers every post not answered yet, as the service would.
    void answerPosts() {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& [request, done] : pending) {
            if (!refuse) {
                std::erase_if(shown_, [&](const auto& r) { return r.id == request.id; });
                shown_.push_back(request);
            }
            if (done) done(!refuse);
        }
    }

    std::size_t unanswered() const { return pending_.size(); }

    // The user clicks the shown notification `id` (action notification::defaultAction) or
    // picks one of its actions; false when no such notification is shown.
    bool respond(const std::string& id, const std::string& action) {
        auto it = std::find_if(shown_.begin(), shown_.end(), [&](const auto& r) { return r.id == id; });
        if (it == shown_.end()) return false;
        NotificationResponse response{it->id, action, it->userInfo};
        if (handler_) handler_(response);
        return true;
    }

private:
    std::vector<std::pair<NotificationRequest, Done>> pending_;
    std::vector<NotificationRequest> shown_;
    ResponseHandler handler_;
};

}  // namespace qv
