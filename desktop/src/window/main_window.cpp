/*
 * Raises the main window, and makes a second launch do just that; without a window the call
 * returns quietly, so callers need no check.
 */
#include "main_window.hpp"

namespace tallowin::desktop {

void show_main_window(platform::App& app) {
    platform::Window* window = app.main_window();
    if (window == nullptr) {
        return;
    }
    (void)window->show();
    (void)window->unminimize();
    (void)window->set_focus();
}

void on_second_instance(platform::App& app, const std::vector<std::string>& /*args*/,
                        const std::string& /*cwd*/) {
    show_main_window(app);
}

}  // namespace tallowin::desktop
