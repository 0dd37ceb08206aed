#include "platform/linux/software_painting.hpp"

#include <glib.h>

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/linux/process_environment.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

struct Variable {
    std::string_view name;
    std::string_view value;
};

constexpr std::array<Variable, 2> kWithoutGl{{
    // GTK 3 opens no GLX connection for its own GL contexts, which the window never uses.
    {"GDK_GL", "disable"},
    // WebKit paints into shared memory instead of DMA-BUF buffers it would set EGL up for.
    {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
}};

}  // namespace

bool has_gpu_render_node(const std::filesystem::path& device_dir) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(device_dir, error)) {
        if (entry.path().filename().string().starts_with("renderD")) {
            return true;
        }
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> software_painting_environment(
    const platform::Environment& env) {
    std::vector<std::pair<std::string, std::string>> unset;
    for (const Variable& variable : kWithoutGl) {
        if (!env.get(variable.name)) {
            unset.emplace_back(variable.name, variable.value);
        }
    }
    return unset;
}

LaunchEnvironment prepare_software_painting(const std::filesystem::path& device_dir) {
    if (has_gpu_render_node(device_dir)) {
        return {};
    }
    std::vector<std::string> set;
    for (const auto& [name, value] : software_painting_environment(ProcessEnvironment{})) {
        g_setenv(name.c_str(), value.c_str(), FALSE);
        set.push_back(name);
    }
    return LaunchEnvironment(std::move(set));
}

}  // namespace tallowin::desktop::linux_platform
