#pragma once

#include <string>
#include <vector>

#include "platform/platform.hpp"

// Raising the main window, which the tray, the dock, deep links and second launches all do.
// Main thread only.
namespace tallowin::desktop {

// Shows, unminimizes and focuses the window labelled "main", in that order; an error of any
// of the three is dropped. Does nothing before the window is built.
void show_main_window(platform::App& app);

// Another launch of the application handed itself over: its arguments and working directory
// are ignored and the main window is raised.
void on_second_instance(platform::App& app, const std::vector<std::string>& args,
                        const std::string& cwd);

}  // namespace tallowin::desktop
