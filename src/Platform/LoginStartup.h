#pragma once

// Keeps the login item in line with the user's wish, remembering the last wish it acted on
// so that an unchanged wish at start-up never fights a choice made in the desktop's own
// startup settings.

#include <functional>

#include "Platform/LoginItem.h"

namespace qv {

class UserDefaults;

class LoginStartup {
public:
    using Status = std::function<LoginItemStatus()>;
    using Action = std::function<void()>;  // throws on failure

    LoginStartup(UserDefaults& defaults, Status status, Action registerItem, Action unregisterItem);
    // Over a login item service (which must outlive this object).
    LoginStartup(UserDefaults& defaults, LoginItemService& service);

    // True when the login item's state matches the wish afterwards.
    bool apply(bool enabled, bool explicitChange);

private:
    UserDefaults& defaults_;
    Status status_;
    Action register_;
    Action unregister_;
};

}  // namespace qv
