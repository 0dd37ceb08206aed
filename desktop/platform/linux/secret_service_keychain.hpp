#pragma once

#include <libsecret/secret.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

// The keychain on the freedesktop Secret Service (gnome-keyring, KWallet) through libsecret.
// An item is a password of the schema "app.tallowin.desktop.Session" with the string
// attributes "service" and "account", stored in the default collection under the label
// "Tallowin session". The secret travels as bytes, so it comes back exactly as it was stored.
// A locked default collection is unlocked before every read, store and removal (a service may
// list nothing of a locked collection: KeePassXC), and so is a locked item the search lists;
// either may ask the user through the service's prompt. One that stays locked is an error,
// never a missing item or a removal done. Errors carry the Secret Service's message and never
// the secret.
//
// Threads: any thread but the main thread; every call blocks until the service answers, which
// may be never (a prompt nobody answers, a service that hangs).
namespace tallowin::desktop::linux_platform {

inline constexpr const char* kKeychainSchemaName = "app.tallowin.desktop.Session";
inline constexpr const char* kKeychainItemLabel = "Tallowin session";

class SecretServiceKeychain final : public platform::Keychain {
  public:
    SecretServiceKeychain();

    platform::Result<std::optional<std::string>> find(std::string_view service,
                                                      std::string_view account) override;
    platform::Result<> store(std::string_view service, std::string_view account,
                             std::string_view secret) override;
    platform::Result<> remove(std::string_view service, std::string_view account) override;

  private:
    SecretSchema schema_{};
};

}  // namespace tallowin::desktop::linux_platform
