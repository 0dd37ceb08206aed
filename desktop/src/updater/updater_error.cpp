/*
 * Gives each error kind the name that the debug form puts before the text.
 */
#include "updater/updater_error.hpp"

#include <fmt/format.h>

namespace tallowin::desktop::updater {

std::string_view updater_error_kind_name(UpdaterErrorKind kind) {
    // There is no default case, so compilers that warn about unhandled enumerators can point out a
    // new kind without a name.
    switch (kind) {
        case UpdaterErrorKind::Transport:
            return "Transport";
        case UpdaterErrorKind::Network:
            return "Network";
        case UpdaterErrorKind::Manifest:
            return "Manifest";
        case UpdaterErrorKind::Signature:
            return "Signature";
        case UpdaterErrorKind::Install:
            return "Install";
        case UpdaterErrorKind::Endpoint:
            return "Endpoint";
        case UpdaterErrorKind::Builder:
            return "Builder";
    }
    // Reached only by a value outside the enumerators; leaving the function without a return would
    // be undefined behaviour.
    return "Unknown";
}

std::string UpdaterError::debug() const {
    return fmt::format("{}({})", updater_error_kind_name(kind), text);
}

}  // namespace tallowin::desktop::updater
