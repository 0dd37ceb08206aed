// Composited painting for the page benchmarks' desktop runs, never part of the product:
// preloaded into the bench executable (`--desktop-env LD_PRELOAD=` this module), it makes every
// hardware acceleration policy the window sets "always", so that a machine without a GPU
// composites with GL on Mesa's software rasteriser where the application paints without
// compositing. Comparing the two is how that choice of the application is measured.
#include <dlfcn.h>
#include <webkit2/webkit2.h>

extern "C" void webkit_settings_set_hardware_acceleration_policy(
    WebKitSettings* settings, WebKitHardwareAccelerationPolicy /*policy*/) {
    using Setter = void (*)(WebKitSettings*, WebKitHardwareAccelerationPolicy);
    static const auto real = reinterpret_cast<Setter>(
        dlsym(RTLD_NEXT, "webkit_settings_set_hardware_acceleration_policy"));
    real(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
}
