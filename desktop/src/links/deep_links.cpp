/*
 * Takes link texts from the launch and from service events through one path: normalise, parse,
 * queue, then deliver, hold or drop. `route_link` asks the shared queue in `Shell.links` what to
 * do with a link and acts on the outcome. The queue's `ready` flag is cleared when a page load
 * starts. Batches go through `route_links`, which raises the window after the last link, while a
 * direct call of `route_link` does not raise it.
 */
#include "deep_links.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "absolute_url.hpp"
#include "main_window.hpp"
#include "tallowin/core/overloaded.hpp"

namespace tallowin::desktop {

namespace {

// Routes the links in order and raises the main window once when any was well formed.
void route_links(const ShellContext& context, const std::vector<std::string>& links) {
    bool any_well_formed = false;
    for (const std::string& link : links) {
        // The call stands on the left of `||` so that it runs for each link; the other way round,
        // the first good link would stop the rest from being routed.
        any_well_formed = route_link(context, link) || any_well_formed;
    }
    if (any_well_formed) {
        show_main_window(context.app);
    }
}

// The payload's URLs in their text form, or nothing when any part of it is not one.
std::optional<std::vector<std::string>> event_urls(std::string_view json_payload) {
    // With exceptions switched off, ill-formed JSON gives a discarded value, which is not an array
    // and so fails the next test.
    const nlohmann::json payload = nlohmann::json::parse(json_payload, nullptr, false);
    if (!payload.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> urls;
    for (const nlohmann::json& element : payload) {
        if (!element.is_string()) {
            return std::nullopt;
        }
        std::optional<std::string> url =
            normalise_absolute_url(element.get_ref<const std::string&>());
        if (!url) {
            // One bad element drops the URLs already collected too, so an event is routed whole or
            // not at all.
            return std::nullopt;
        }
        urls.push_back(std::move(*url));
    }
    return urls;
}

}  // namespace

bool route_link(const ShellContext& context, std::string_view text) {
    std::expected<core::DeepLink, core::DeepLinkError> link = core::parse_deep_link(text);
    if (!link) {
        // Only the error's name and the length are logged, which keeps the refused text out of the
        // log.
        context.log.line(fmt::format("ignored a malformed deep link ({}, {} bytes)",
                                     core::deep_link_error_name(link.error()), text.size()));
        return false;
    }
    const std::uint64_t now = context.shell.ms_since_start();
    // The outcome is carried out of the lambda as a value, so the logging and emitting below
    // happen after the queue operation has returned.
    const core::PushOutcome outcome = context.shell.links.with(
        [&](core::LinkQueue& queue) { return core::push_link(queue, *link, now); });
    std::visit(core::Overloaded{
                   [&](const core::LinkQueued&) {
                       context.log.line(fmt::format("deeplink held until the page is ready {}",
                                                    core::write_redacted_link(*link)));
                   },
                   [&](const core::LinkDuplicate&) {
                       context.log.line(fmt::format("deeplink ignored (duplicate) {}",
                                                    core::write_redacted_link(*link)));
                   },
                   [&](const core::LinkToDeliver& deliver) { deliver_link(context, deliver.link); },
               },
               outcome);
    return true;
}

void deliver_link(const ShellContext& context, const core::DeepLink& link) {
    context.log.line(fmt::format("deeplink delivered {}", core::write_redacted_link(link)));
    // The doubled braces make a JSON object with one key, not an array of two strings.
    const nlohmann::json payload = {{"url", core::write_link_url(link)}};
    context.app.emit(kLinkEvent, payload.dump());
}

void route_launch_urls(const ShellContext& context) {
    const std::optional<std::vector<std::string>> launch = context.app.launch_urls();
    if (!launch) {
        return;
    }
    std::vector<std::string> links;
    for (const std::string& url : *launch) {
        // Unlike in an event, an entry that is not an absolute URL is skipped alone and the others
        // are still routed.
        if (std::optional<std::string> text = normalise_absolute_url(url)) {
            links.push_back(std::move(*text));
        }
    }
    route_links(context, links);
}

void on_deep_link_event(const ShellContext& context, std::string_view json_payload) {
    if (std::optional<std::vector<std::string>> urls = event_urls(json_payload)) {
        route_links(context, *urls);
    }
}

void on_page_load(Shell& shell, platform::PageLoadEvent event) {
    if (event == platform::PageLoadEvent::Started) {
        // Nothing in this function sets the flag back, so a finished load alone does not release
        // held links.
        shell.links.with([](core::LinkQueue& queue) { queue.ready = false; });
    }
}

}  // namespace tallowin::desktop
