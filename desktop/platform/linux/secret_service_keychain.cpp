#include "platform/linux/secret_service_keychain.hpp"

#include <memory>
#include <utility>

#include "platform/linux/dbus_support.hpp"
#include "platform/linux/gobject_ptr.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

constexpr const char* kServiceAttribute = "service";
constexpr const char* kAccountAttribute = "account";
constexpr const char* kSecretContentType = "text/plain";

struct SecretValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

// The two attributes as C strings; D-Bus strings cannot carry a NUL or invalid UTF-8.
struct ItemAddress {
    std::string service;
    std::string account;
};

platform::Result<ItemAddress> item_address(std::string_view service, std::string_view account) {
    if (!dbus::is_nul_free_utf8(service) || !dbus::is_nul_free_utf8(account)) {
        return std::unexpected(
            platform::Error{"the keychain item's service and account must be UTF-8 text"});
    }
    return ItemAddress{std::string(service), std::string(account)};
}

platform::Error secret_service_error(GError* raw_error) {
    const GErrorPtr error(raw_error);
    return platform::Error{error != nullptr ? error->message : "the Secret Service failed"};
}

constexpr const char* kLockedItem = "the keychain item is locked";

// The default collection, where the item is stored, unlocked when it is locked. A service may
// list nothing of a locked collection (KeePassXC shows a locked database's collection empty),
// so no search can tell the item locked in it from a missing one: the collection is unlocked
// before the item is looked for or stored, which may bring up the service's prompt for the user
// to answer. One that stays locked (the prompt dismissed, the password refused) is an error.
// Without a default collection there is nothing to unlock.
platform::Result<> unlock_default_collection() {
    GError* error = nullptr;
    const GObjectPtr<SecretService> service(
        secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error));
    if (!service) {
        return std::unexpected(secret_service_error(error));
    }
    const GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    if (error != nullptr) {
        return std::unexpected(secret_service_error(error));
    }
    if (!collection || secret_collection_get_locked(collection.get()) == FALSE) {
        return {};
    }
    GList objects{.data = collection.get(), .next = nullptr, .prev = nullptr};
    const gint unlocked =
        secret_service_unlock_sync(service.get(), &objects, nullptr, nullptr, &error);
    if (error != nullptr) {
        return std::unexpected(secret_service_error(error));
    }
    if (unlocked == 0) {
        return std::unexpected(platform::Error{kLockedItem});
    }
    return {};
}

struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};

struct ItemListFree {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
// A list of the SecretItems a search found, with a reference to each.
using ItemList = std::unique_ptr<GList, ItemListFree>;

// Every item under the address, in every collection, once the default collection is unlocked.
// A locked item the service lists (gnome-keyring lists a locked collection's items) is unlocked
// first, which may bring up the service's prompt for the user to answer: an item still locked
// afterwards (the prompt dismissed, the password refused) comes back locked, and is never taken
// for a missing one.
platform::Result<ItemList> find_items(const SecretSchema& schema, const ItemAddress& address,
                                      SecretSearchFlags flags) {
    if (auto unlocked = unlock_default_collection(); !unlocked) {
        return std::unexpected(unlocked.error());
    }
    const std::unique_ptr<GHashTable, HashTableUnref> attributes(
        secret_attributes_build(&schema, kServiceAttribute, address.service.c_str(),
                                kAccountAttribute, address.account.c_str(), nullptr));
    GError* error = nullptr;
    ItemList items(secret_service_search_sync(
        nullptr, &schema, attributes.get(),
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | flags), nullptr,
        &error));
    if (error != nullptr) {
        return std::unexpected(secret_service_error(error));
    }
    return items;
}

bool is_locked(GList* entry) {
    return secret_item_get_locked(SECRET_ITEM(entry->data)) != FALSE;
}

}  // namespace

SecretServiceKeychain::SecretServiceKeychain() {
    schema_.name = kKeychainSchemaName;
    schema_.flags = SECRET_SCHEMA_NONE;
    schema_.attributes[0] = {kServiceAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema_.attributes[1] = {kAccountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
}

platform::Result<std::optional<std::string>> SecretServiceKeychain::find(std::string_view service,
                                                                         std::string_view account) {
    const auto address = item_address(service, account);
    if (!address) {
        return std::unexpected(address.error());
    }
    const platform::Result<ItemList> items =
        find_items(schema_, *address, SECRET_SEARCH_LOAD_SECRETS);
    if (!items) {
        return std::unexpected(items.error());
    }
    bool locked = false;
    for (GList* entry = items->get(); entry != nullptr; entry = entry->next) {
        if (is_locked(entry)) {
            locked = true;
            continue;
        }
        const SecretValuePtr value(secret_item_get_secret(SECRET_ITEM(entry->data)));
        if (!value) {
            return std::unexpected(platform::Error{"the keychain item's secret did not load"});
        }
        gsize length = 0;
        const gchar* bytes = secret_value_get(value.get(), &length);
        return std::string(bytes, length);
    }
    if (locked) {
        return std::unexpected(platform::Error{kLockedItem});
    }
    return std::nullopt;
}

platform::Result<> SecretServiceKeychain::store(std::string_view service, std::string_view account,
                                                std::string_view secret) {
    const auto address = item_address(service, account);
    if (!address) {
        return std::unexpected(address.error());
    }
    if (auto unlocked = unlock_default_collection(); !unlocked) {
        return std::unexpected(unlocked.error());
    }
    const SecretValuePtr value(
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), kSecretContentType));
    GError* error = nullptr;
    const gboolean stored = secret_password_store_binary_sync(
        &schema_, SECRET_COLLECTION_DEFAULT, kKeychainItemLabel, value.get(), nullptr, &error,
        kServiceAttribute, address->service.c_str(), kAccountAttribute, address->account.c_str(),
        nullptr);
    if (error != nullptr) {
        return std::unexpected(secret_service_error(error));
    }
    if (stored == FALSE) {
        return std::unexpected(platform::Error{"the Secret Service did not store the item"});
    }
    return {};
}

platform::Result<> SecretServiceKeychain::remove(std::string_view service,
                                                 std::string_view account) {
    const auto address = item_address(service, account);
    if (!address) {
        return std::unexpected(address.error());
    }
    // The service's own clear call skips locked items without a word: each item is removed
    // here, once unlocked, and one that stays locked is a failure.
    const platform::Result<ItemList> items = find_items(schema_, *address, SECRET_SEARCH_NONE);
    if (!items) {
        return std::unexpected(items.error());
    }
    bool locked = false;
    for (GList* entry = items->get(); entry != nullptr; entry = entry->next) {
        if (is_locked(entry)) {
            locked = true;
            continue;
        }
        GError* error = nullptr;
        if (secret_item_delete_sync(SECRET_ITEM(entry->data), nullptr, &error) == FALSE) {
            return std::unexpected(error != nullptr
                                       ? secret_service_error(error)
                                       : platform::Error{"the Secret Service kept the item"});
        }
    }
    if (locked) {
        return std::unexpected(platform::Error{kLockedItem});
    }
    return {};
}

}  // namespace tallowin::desktop::linux_platform
