/*
 * Brings the login item in line with a wish through three callables (status, register,
 * unregister). The last wish acted on is stored in the user defaults before acting, so a failed
 * attempt still counts as tried. After acting, the status is read again, and that decides the
 * result.
 */
#include "Platform/LoginStartup.h"

#include "Platform/UserDefaults.h"

namespace qv {

LoginStartup::LoginStartup(UserDefaults& defaults, Status status, Action registerItem, Action unregisterItem)
    : defaults_(defaults),
      status_(std::move(status)),
      register_(std::move(registerItem)),
      unregister_(std::move(unregisterItem)) {}

LoginStartup::LoginStartup(UserDefaults& defaults, LoginItemService& service)
    : LoginStartup(
          defaults, [&service] { return service.status(); }, [&service] { service.registerItem(); },
          [&service] { service.unregisterItem(); }) {}

bool LoginStartup::apply(bool enabled, bool explicitChange) {
    auto matches = [&](LoginItemStatus s) {
        return enabled ? s == LoginItemStatus::enabled
                       : s == LoginItemStatus::notRegistered || s == LoginItemStatus::notFound;
    };
    const auto attempted = defaults_.getBool(defaultsKey::loginStartupAttempt);
    // The same wish as last time, without an explicit change, only reports the status and does
    // nothing, so an item the desktop turned off (requiresApproval) stays off and this returns
    // false. No stored wish never equals the new one, so the first call always acts.
    if (!explicitChange && attempted == enabled) return matches(status_());

    defaults_.setBool(defaultsKey::loginStartupAttempt, enabled);
    const LoginItemStatus before = status_();
    try {
        if (enabled && before == LoginItemStatus::notRegistered) register_();
        if (!enabled && before != LoginItemStatus::notRegistered && before != LoginItemStatus::notFound)
            unregister_();
    } catch (...) {
        return false;
    }
    return matches(status_());
}

}  // namespace qv
