// Saves a picture of a top-level window on the current X display once it shows something.
//
//   tallowin_window_screenshot TITLE OUT.png SECONDS
//
// Waits up to SECONDS for a mapped window titled TITLE whose content is dark pixels (the
// page's text) over a mostly light background, then writes it as PNG. Exits 0 when such a
// picture was saved; 1 when the window never showed content (the last picture is still saved
// when there was a window); 2 on bad usage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "x11_window_lookup.hpp"

namespace {

using tallowin::desktop::linux_platform::testing::find_mapped_window;

// Text drawn over a light background: enough pixels darker than mid-grey (muted text counts)
// and enough light ones; white under a dialog's dimming backdrop still counts as light. A window
// that is mapped but not painted yet is all black, which is no page.
bool shows_text_on_light_background(GdkPixbuf* picture) {
    const int width = gdk_pixbuf_get_width(picture);
    const int height = gdk_pixbuf_get_height(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture);
    const int channels = gdk_pixbuf_get_n_channels(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    int dark = 0;
    int light = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const guchar* p = pixels + static_cast<std::ptrdiff_t>(y) * stride +
                              static_cast<std::ptrdiff_t>(x) * channels;
            const int sum = p[0] + p[1] + p[2];
            if (sum < 3 * 128) {
                ++dark;
            } else if (sum > 3 * 160) {
                ++light;
            }
        }
    }
    return dark > 50 && light > width * height / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        (void)std::fprintf(stderr, "usage: %s TITLE OUT.png SECONDS\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const char* out = argv[2];
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
    gdk_init(&argc, &argv);
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        (void)std::fprintf(stderr, "no display\n");
        return 2;
    }
    Display* x_display = gdk_x11_display_get_xdisplay(display);

    GdkPixbuf* picture = nullptr;
    bool content = false;
    while (!content && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto window = find_mapped_window(x_display, DefaultRootWindow(x_display), title);
        if (!window) {
            continue;
        }
        GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, *window);
        if (foreign == nullptr) {
            continue;
        }
        if (picture != nullptr) {
            g_object_unref(picture);
        }
        picture = gdk_pixbuf_get_from_window(foreign, 0, 0, gdk_window_get_width(foreign),
                                             gdk_window_get_height(foreign));
        g_object_unref(foreign);
        content = picture != nullptr && shows_text_on_light_background(picture);
    }
    if (picture == nullptr) {
        (void)std::fprintf(stderr, "no window titled \"%s\" appeared\n", title.c_str());
        return 1;
    }
    GError* error = nullptr;
    if (!gdk_pixbuf_save(picture, out, "png", &error, nullptr)) {
        (void)std::fprintf(stderr, "cannot save %s: %s\n", out, error->message);
        g_error_free(error);
        return 1;
    }
    g_object_unref(picture);
    if (!content) {
        (void)std::fprintf(stderr, "the window showed no content before the deadline\n");
        return 1;
    }
    return 0;
}
