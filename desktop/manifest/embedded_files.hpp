#pragma once

#include <span>

#include "manifest/hosting_manifest.hpp"

namespace tallowin::desktop::manifest {

// The built web client, one brotli stream per file, sorted by path. Generated from the web
// client's output directory when the executable is built.
std::span<const EmbeddedFile> embedded_files();

}  // namespace tallowin::desktop::manifest
