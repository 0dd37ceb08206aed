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
    return platform::Error{error->message};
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
    GError* error = nullptr;
    const SecretValuePtr value(secret_password_lookup_binary_sync(
        &schema_, nullptr, &error, kServiceAttribute, address->service.c_str(), kAccountAttribute,
        address->account.c_str(), nullptr));
    if (error != nullptr) {
        return std::unexpected(secret_service_error(error));
    }
    if (!value) {
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return std::string(bytes, length);
}

platform::Result<> SecretServiceKeychain::store(std::string_view service, std::string_view account,
                                                std::string_view secret) {
    const auto address = item_address(service, account);
    if (!address) {
        return std::unexpected(address.error());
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
    GError* error = nullptr;
    // FALSE without an error means there was no item, which is fine.
    secret_password_clear_sync(&schema_, nullptr, &error, kServiceAttribute,
                               address->service.c_str(), kAccountAttribute,
                               address->account.c_str(), nullptr);
    if (error != nullptr) {
        return std::unexpected(secret_service_error(error));
    }
    return {};
}

}  // namespace tallowin::desktop::linux_platform
