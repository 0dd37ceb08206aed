#pragma once

#include <glib-object.h>

#include <memory>

// Owning pointers for GLib values, so every early return releases what it took.
namespace tallowin::desktop::linux_platform {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// A strong reference to a GObject; the pointer must be one the caller owns a reference of.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

// A string (or other block) allocated by GLib.
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

}  // namespace tallowin::desktop::linux_platform
