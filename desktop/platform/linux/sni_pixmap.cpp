/*
 * Turns an optional RGBA icon into an owned GVariant array of pixmaps, checking its dimensions
 * before any pixel is converted.
 */
#include "platform/linux/sni_pixmap.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace tallowin::desktop::linux_platform {

namespace {

constexpr std::size_t kBytesPerPixel = 4;

// Moves alpha to the front of each pixel: bytes 10, 20, 30, 255 become 255, 10, 20, 30.
std::vector<std::uint8_t> argb_from_rgba(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> argb(rgba.size());
    for (std::size_t i = 0; i + kBytesPerPixel <= rgba.size(); i += kBytesPerPixel) {
        argb[i] = rgba[i + 3];
        argb[i + 1] = rgba[i];
        argb[i + 2] = rgba[i + 1];
        argb[i + 3] = rgba[i + 2];
    }
    return argb;
}

}  // namespace

platform::Result<dbus::VariantPtr> sni_icon_pixmap(const std::optional<manifest::Icon>& icon) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    if (icon) {
        constexpr auto kMaxSide = static_cast<std::uint32_t>(std::numeric_limits<gint32>::max());
        // The product is taken in 64 bits because 65536 x 65536 x 4 would wrap to 0 in 32. Sides
        // travel as signed 32-bit integers, hence kMaxSide.
        const std::uint64_t expected =
            std::uint64_t{icon->width} * std::uint64_t{icon->height} * kBytesPerPixel;
        if (icon->width == 0 || icon->height == 0 || icon->width > kMaxSide ||
            icon->height > kMaxSide || icon->rgba.size() != expected) {
            // The builder owns memory until it is ended or cleared, so this early return has to
            // clear it.
            g_variant_builder_clear(&builder);
            return std::unexpected(
                platform::Error{"tray icon: the pixel data does not match the icon's size"});
        }
        const std::vector<std::uint8_t> argb = argb_from_rgba(icon->rgba);
        GVariant* pixels = g_variant_new_fixed_array(G_VARIANT_TYPE("y"), argb.data(), argb.size(),
                                                     sizeof(std::uint8_t));
        g_variant_builder_add(&builder, "(ii@ay)", static_cast<gint32>(icon->width),
                              static_cast<gint32>(icon->height), pixels);
    }
    // Sinking the floating reference gives the returned pointer a reference of its own to release.
    return dbus::VariantPtr(g_variant_ref_sink(g_variant_builder_end(&builder)));
}

}  // namespace tallowin::desktop::linux_platform
