#pragma once

#include <optional>

#include "manifest/hosting_manifest.hpp"
#include "platform/linux/dbus_support.hpp"
#include "platform/platform.hpp"

namespace tallowin::desktop::linux_platform {

// The StatusNotifierItem form of an icon: a(iiay) holding one pixmap whose pixels are ARGB32
// in network byte order (bytes A, R, G, B), converted from the icon's RGBA rows. No icon gives
// the empty array. An icon whose pixel data does not match its size is an error.
platform::Result<dbus::VariantPtr> sni_icon_pixmap(const std::optional<manifest::Icon>& icon);

}  // namespace tallowin::desktop::linux_platform
