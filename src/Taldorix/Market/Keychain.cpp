/*
 * Looks up one legacy identity secret through libsecret without ever prompting. It first checks
 * that a session bus is configured, then connects to the secret service synchronously, searches by
 * the service and account attributes, and copies the first match's secret if it was loaded. Every
 * failure along the way yields nullopt rather than an error.
 */
#include "Taldorix/Market/Keychain.h"

#include <cstdlib>
#include <filesystem>

#include <libsecret/secret.h>

namespace qv::market::Keychain {
namespace {

// GLib would try to autolaunch a bus (and with it a daemon) when none is configured; a
// missing session bus simply means there is no keychain to read.
bool sessionBusConfigured() {
    // An explicit bus address or the standard socket in the runtime folder counts; a variable that
    // is set but empty counts as unset.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code ec;
        // Passing ec keeps a missing or unreadable folder from throwing; the check just returns
        // false.
        return std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
    }
    return false;
}

const SecretSchema* schema() {
    static const SecretSchema generic = [] {
        SecretSchema s{};
        s.name = "org.freedesktop.Secret.Generic";
        // With this flag, items saved under any schema name match, as long as their service and
        // account attributes do.
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &generic;
}

}  // namespace

std::map<std::string, std::string> query(std::string_view account) {
    return {{"service", std::string(service)}, {"account", std::string(account)}};
}

std::optional<std::string> readWithoutPrompt(std::string_view account) {
    if (!sessionBusConfigured()) return std::nullopt;

    GError* error = nullptr;
    SecretService* secretService = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!secretService) {
        g_clear_error(&error);
        return std::nullopt;
    }

    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    auto pairs = query(account);
    for (auto& [key, value] : pairs)
        g_hash_table_insert(attributes, const_cast<char*>(key.c_str()), const_cast<char*>(value.c_str()));

    // Secrets are loaded only for items that are already unlocked; no unlock, no prompt.
    GList* items = secret_service_search_sync(secretService, schema(), attributes, SECRET_SEARCH_LOAD_SECRETS,
                                              nullptr, &error);
    g_hash_table_unref(attributes);
    // A search error is discarded; items is then null and the result stays empty.
    g_clear_error(&error);

    std::optional<std::string> result;
    if (items) {
        // When several items share the attributes, only the first one returned is read.
        auto* item = static_cast<SecretItem*>(items->data);
        // Null when the item is locked and its secret was therefore not loaded.
        if (SecretValue* value = secret_item_get_secret(item)) {
            gsize length = 0;
            const gchar* bytes = secret_value_get(value, &length);
            if (bytes) result = std::string(bytes, length);
            secret_value_unref(value);
        }
    }
    g_list_free_full(items, g_object_unref);
    g_object_unref(secretService);
    return result;
}

}  // namespace qv::market::Keychain
