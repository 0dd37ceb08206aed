#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/launch_environment.hpp"
#include "platform/platform.hpp"

// Painting on a machine without a GPU. There WebKit's GL compositing would run on Mesa's software
// rasteriser, so the web view paints without GL (its hardware acceleration policy "never"). GTK's
// GL probe when the display opens and WebKit's DMA-BUF renderer would still each load Mesa's
// software driver with LLVM into the application's process before the web view exists, for
// nothing it paints; two environment variables of GTK and WebKit switch them off.
//
// Threads: `prepare_software_painting` changes the process environment, so it runs on the main
// thread before any other thread starts; the rest may be called from any thread.
//
// The variables are the process's own: the programs it starts go without them
// (LaunchEnvironment).
namespace tallowin::desktop::linux_platform {

// Where the kernel lists the DRM devices.
inline constexpr const char* kDrmDeviceDir = "/dev/dri";

// True when a DRM render node ("renderD*") is present in `device_dir`.
bool has_gpu_render_node(const std::filesystem::path& device_dir = kDrmDeviceDir);

// The variables, with their values, that switch GTK's and WebKit's GL set-up off: those of
// them that `env` does not already set, so a user's own setting stands.
std::vector<std::pair<std::string, std::string>> software_painting_environment(
    const platform::Environment& env);

// Without a GPU render node in `device_dir`, sets the variables of software_painting_environment
// in this process, whose web processes inherit them. Call before GTK starts. The environment for
// the programs the process starts, without the variables set here.
LaunchEnvironment prepare_software_painting(
    const std::filesystem::path& device_dir = kDrmDeviceDir);

}  // namespace tallowin::desktop::linux_platform
