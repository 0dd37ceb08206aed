#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

// The failures of the updater facility. Each carries a kind and a text: the text alone is what
// the log and the page's error replies show, the debug form puts the kind's name first so that
// the page can be told what kind of failure it was.
namespace tallowin::desktop::updater {

enum class UpdaterErrorKind {
    // The HTTP client failed: no connection, TLS, time-out, a refused scheme or redirect.
    Transport,
    // The server answered with a status outside 200..299.
    Network,
    // The release manifest is malformed or lacks what the check needs.
    Manifest,
    // The public key or the signature is malformed, or the signature does not verify.
    Signature,
    // Unpacking the archive or swapping it in for the installed application failed.
    Install,
    // The endpoint address is not a URL, or not an https one.
    Endpoint,
    // The checker was built without what it needs.
    Builder,
};

struct UpdaterError {
    UpdaterErrorKind kind;
    std::string text;

    // "Kind(text)", e.g. "Network(Download request failed with status: 404)".
    std::string debug() const;
};

template <typename T = void>
using UpdaterResult = std::expected<T, UpdaterError>;

std::string_view updater_error_kind_name(UpdaterErrorKind kind);

inline std::unexpected<UpdaterError> updater_failure(UpdaterErrorKind kind, std::string text) {
    return std::unexpected(UpdaterError{kind, std::move(text)});
}

}  // namespace tallowin::desktop::updater
