/*
 * Each test opens a window on a local test site, runs script in its page and compares two sides:
 * the JSON the script gets back, and what reached the shell, kept in seen_ and log_. The fixture
 * passes handle() to the app as its command handler, so a call that gets past the gate lands there
 * and one that is refused or dropped does not. Event tests go the other way, from emit() through
 * the main context to an array in the page. Replies, page loads and events need the main context
 * to run, which is why the tests pump it or wait with a helper before they look.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <fmt/format.h>

#include <cstring>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "main_context_pump.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/linux_app.hpp"
#include "recording_log.hpp"
#include "test_site.hpp"
#include "webview_script.hpp"

// The command bridge through the real webview: the page's global, the gate, the replies from
// the main thread and from other threads, and what a page without the key, a frame of another
// origin and a window other than "main" get.
namespace tallowin::desktop::linux_platform {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::await_json;
using testing::evaluate_json;
using testing::evaluate_until;
using testing::pump_until;
using testing::RecordingLog;
using testing::TestSite;

// Compared with whole log lines, so it must match the logged text exactly.
constexpr std::string_view kDropLine = "bridge call dropped: missing or wrong invoke key";

// The page under the built policy, plus frames from the loopback for the cross-origin test.
const std::map<std::string, std::string> kPages = {
    {"/index.html", "<!doctype html><title>bridge</title><body><p>bridge test</p></body>"},
};
// The frame's server gets its port at run time, so frame-src has to allow any loopback port.
constexpr const char* kPolicy =
    "default-src 'self'; script-src 'self'; frame-src http://127.0.0.1:*; object-src 'none'";

// Invokes a command from the page and gives {ok: reply} or {error: text, type: typeof text}.
std::string invoke(std::string_view command, std::string_view args = "undefined") {
    // The command goes in as a quoted JSON string, but args is pasted as JavaScript source, so a
    // test can pass an expression such as new Uint8Array([1]). Doubled braces are fmt's escape for
    // single ones: invoke("echo", "null") contains invoke("echo", null) inside one pair of braces.
    // A refusal is caught and returned as data, so both outcomes can be compared as JSON.
    return fmt::format(
        "try {{ return {{ ok: await window.__TALLOWIN_SHELL__.invoke({}, {}) }}; }}"
        " catch (e) {{ return {{ error: e, type: typeof e }}; }}",
        json(std::string(command)).dump(), args);
}

// One call as the handler got it. The payload is either the arguments' JSON text or raw bytes, and
// std::get on the wrong one throws, which fails the test.
struct SeenCall {
    std::string name;
    std::variant<std::string, platform::BytesPayload> payload;
};

class BridgeTest : public ::testing::Test {
  protected:
    // The command handler captures the fixture, so the app must not outlive it; TearDown resets
    // app_ for that reason. A fatal failure here makes GoogleTest skip the test body, so tests may
    // use app_ without checking it.
    void SetUp() override {
        auto app = LinuxApp::create(
            site_.manifest(), {}, log_,
            [this](platform::App&, platform::CommandCall& call) { return handle(call); }, {});
        ASSERT_TRUE(app) << app.error().text;
        app_ = std::move(*app);
    }

    // Workers are joined first, as they hold responders of the app and a std::thread destroyed
    // while joinable ends the process. The app goes next. The last pump has a condition that is
    // never true, so it runs for the full 100 ms and lets work still queued on the main context
    // finish before the next test.
    void TearDown() override {
        for (std::thread& worker : workers_) {
            worker.join();
        }
        app_.reset();
        pump_until([] { return false; }, 100ms);
    }

    // echo answers its payload (bytes as their count), fail refuses, later answers from another
    // thread; every other name is not the shell's.
    bool handle(platform::CommandCall& call) {
        // Recorded before the name is looked at, so names the shell does not know count in seen_
        // too.
        seen_.push_back({call.name, call.payload});
        if (call.name == "echo") {
            const auto* text = std::get_if<std::string>(&call.payload);
            // A text payload is already JSON and serves as the reply unchanged. For bytes the
            // reply is their count, which is JSON as well: two bytes give "2", and the page sees
            // the number 2.
            call.responder->resolve(
                text ? *text
                     : std::to_string(std::get<platform::BytesPayload>(call.payload).bytes.size()));
            return true;
        }
        if (call.name == "fail") {
            // The quotes and the newline show whether an error text reaches the page without being
            // damaged by escaping.
            call.responder->reject("echo: refused \"quoted\"\n");
            return true;
        }
        if (call.name == "later") {
            // The responder moves into the thread, so it lives on after this function returns. The
            // delay lets the handler return before the answer is given, which makes it a late
            // reply from a thread other than the main one.
            workers_.emplace_back([responder = std::move(call.responder)] {
                std::this_thread::sleep_for(50ms);
                responder->resolve(R"("from a worker")");
            });
            return true;
        }
        // False means the name was not taken; the page is then told "Command nonsense not found".
        return false;
    }

    // Builds a window and returns once its page has loaded and the bridge global is there. The
    // returned reference belongs to a window of app_, so it must not be used after TearDown.
    LinuxWindow& open(const manifest::WindowEntry& entry) {
        platform::WebviewHandlers handlers;
        // Answers true for each navigation, so that this handler does not stop the foreign frame
        // and the foreign pages some tests load.
        handlers.on_navigation = [](std::string_view, platform::NavigationFrame, std::string_view) {
            return true;
        };
        handlers.on_page_load = [this](platform::PageLoadEvent event) {
            // Only finished loads count. Tests take the value before they start a load and wait
            // for it to grow, so earlier loads do not satisfy the wait.
            loads_ += event == platform::PageLoadEvent::Finished ? 1 : 0;
        };
        const int before = loads_;
        auto built = app_->build_window(entry, std::move(handlers));
        EXPECT_TRUE(built);
        EXPECT_TRUE(pump_until([&] { return loads_ > before; }, 20s));
        auto* window = dynamic_cast<LinuxWindow*>(*built);
        // The expected text is JSON, hence the inner quotes around object.
        EXPECT_EQ(
            evaluate_until(window->webview(), "typeof window.__TALLOWIN_SHELL__", "\"object\""),
            "\"object\"");
        return *window;
    }

    LinuxWindow& open_main() { return open(site_.manifest().windows.front()); }

    std::size_t dropped_lines() const {
        return static_cast<std::size_t>(std::ranges::count(log_.lines(), kDropLine));
    }

    // The site and the log are declared before app_, and members are destroyed in reverse order,
    // so both still exist when app_ is destroyed.
    TestSite site_{kPages, kPolicy};
    RecordingLog log_;
    std::unique_ptr<LinuxApp> app_;
    std::vector<SeenCall> seen_;
    std::vector<std::thread> workers_;
    int loads_ = 0;
};

// Sends one command after another through the real page and compares each answer. It covers text
// and byte payloads, a late reply, the handler's refusal, an unknown name, the gate's refusal and
// a listen call with a missing argument.
TEST_F(BridgeTest, TheOwnPageGetsTheShellsAnswersAndErrorTexts) {
    WebKitWebView* view = open_main().webview();
    struct Case {
        std::string command;
        std::string args;
        std::string answer;
    };
    // The order of the rows matters, as the checks after the loop index seen_ by it. Missing and
    // null arguments both come out as {}.
    const std::vector<Case> cases = {
        {"echo", R"({n: 1, text: "\"}\u2028한국어", list: [true, null]})",
         R"({"ok":{"n":1,"text":"\"}\u2028한국어","list":[true,null]}})"},
        {"echo", "undefined", R"({"ok":{}})"},
        {"echo", "null", R"({"ok":{}})"},
        {"echo", "new Uint8Array([1, 2, 255]).subarray(1)", R"({"ok":2})"},
        {"later", "undefined", R"({"ok":"from a worker"})"},
        {"fail", "{}", R"({"error":"echo: refused \"quoted\"\n","type":"string"})"},
        {"nonsense", "{}", R"({"error":"Command nonsense not found","type":"string"})"},
        {"plugin:window|close", "{}",
         R"({"error":"Command plugin:window|close not allowed by ACL","type":"string"})"},
        {"plugin:event|listen", "{handler: 1}",
         R"({"error":"invalid args `event` for command `plugin:event|listen`: command )"
         R"(plugin:event|listen missing required key event","type":"string"})"},
    };
    for (const auto& [command, args, answer] : cases) {
        const auto got = await_json(view, invoke(command, args));
        ASSERT_TRUE(got) << command << " " << args;
        // Both sides are parsed first, so key order and the way a character is escaped make no
        // difference.
        EXPECT_EQ(json::parse(*got), json::parse(answer)) << command << " " << args;
    }

    // Seven is four echo rows plus later, fail and nonsense. The window command is refused by the
    // gate, and the listen call is answered without the shell's handler.
    ASSERT_EQ(seen_.size(), 7u) << "the gate's refusals never reach the shell";
    EXPECT_EQ(std::get<std::string>(seen_[1].payload), "{}");
    // The row posts subarray(1) of [1, 2, 255]. Only the view's two bytes may arrive, not the
    // whole buffer behind it.
    EXPECT_EQ(std::get<platform::BytesPayload>(seen_[3].payload).bytes,
              (std::vector<std::uint8_t>{2, 255}));
    // A refusal answers the page and is not logged as a drop; that line is for calls with a
    // missing or wrong key.
    EXPECT_EQ(dropped_lines(), 0u);
}

// The first part tries to overwrite the global and its method, the second replaces the built-ins
// that a bridge could be expected to use during a call.
TEST_F(BridgeTest, TheGlobalIsFrozenAndTheKeySurvivesThePagesOwnScripts) {
    WebKitWebView* view = open_main().webview();
    // Outside strict mode, assigning to a read-only property is ignored without an error, so the
    // script goes on and can report that the same object is still there. The keys are sorted to
    // make the result independent of their order.
    EXPECT_EQ(evaluate_json(view,
                            "(() => { const shell = window.__TALLOWIN_SHELL__;"
                            " window.__TALLOWIN_SHELL__ = null; shell.invoke = null;"
                            " return [Object.isFrozen(shell), window.__TALLOWIN_SHELL__ === shell,"
                            " Object.keys(shell).sort()]; })()"),
              R"([true,true,["invoke","listen"]])");

    // Built-ins replaced after the start see neither the key nor the call.
    const auto got = await_json(
        view,
        "window.seen = [];"
        " const saved = [UserMessageHandler.prototype.postMessage, Function.prototype.bind,"
        "   JSON.stringify, Object.freeze];"
        " UserMessageHandler.prototype.postMessage = function (m) {"
        "   window.seen.push(m); return saved[0].call(this, m); };"
        " Function.prototype.bind = function () { window.seen.push('bind'); };"
        " JSON.stringify = (value) => { window.seen.push(value); return '{}'; };"
        " Object.freeze = (value) => { window.seen.push(value); return value; };"
        " const answer = await window.__TALLOWIN_SHELL__.invoke('echo', {x: 1});"
        " [UserMessageHandler.prototype.postMessage, Function.prototype.bind, JSON.stringify,"
        "   Object.freeze] = saved;"
        " return [answer, window.seen.length];");
    // Each replacement pushes to window.seen when called, so a length of 0 means that none of the
    // four ran. The reply says the same for the arguments: the replaced JSON.stringify returns
    // '{}', which echo would have sent back in place of {"x":1}.
    EXPECT_EQ(got, R"([{"x":1},0])");
}

// Posts straight to the message handler, past the global, with four messages: no key, a wrong key
// of the right length, a key that is a number, and a bare string.
TEST_F(BridgeTest, CallsWithoutTheKeyAreDroppedUnansweredWithOneLogLineEach) {
    WebKitWebView* view = open_main().webview();
    // Both outcomes of each promise are recorded, so a rejection would show up as clearly as a
    // reply. The script returns at once and does not wait for promises that are expected to stay
    // open.
    ASSERT_EQ(evaluate_json(view,
                            "(() => { window.settled = [];"
                            " const post = (m) => window.webkit.messageHandlers.tallowin"
                            "   .postMessage(m).then(v => window.settled.push(['ok', v]),"
                            "     e => window.settled.push(['error', String(e)]));"
                            " post({cmd: 'echo', args: {}});"
                            " post({key: 'k'.repeat(20), cmd: 'echo', args: {}});"
                            " post({key: 12345, cmd: 'echo'});"
                            " post('echo');"
                            " return true; })()"),
              "true");
    // A call of the real bridge, sent after them, is answered after them.
    EXPECT_EQ(await_json(view, invoke("echo", "{after: true}")), R"({"ok":{"after":true}})");
    // Gives a late answer 300 ms to arrive before window.settled is read; without it the empty
    // list would prove little.
    pump_until([] { return false; }, 300ms);

    EXPECT_EQ(evaluate_json(view, "window.settled"), "[]") << "no answer at all";
    // The one recorded call is the real bridge's {after: true}.
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(dropped_lines(), 4u);
}

// A frame from another origin inside the page, and the frame it makes itself, find no handler
// to post to and no bridge global; the page's own global is out of their reach.
TEST_F(BridgeTest, AFrameOfAnotherOriginGetsNothingThrough) {
    // Each attempt has its own try, so one that throws becomes a false in the report and the
    // script still reaches its final postMessage. The handler is looked up before and after the
    // script tampers with the prototype of window.webkit, to show that tampering does not bring it
    // into reach. The field redefined is also false when window.webkit is absent, since
    // getPrototypeOf throws on undefined.
    constexpr const char* kFrame = R"html(<!doctype html><script>
      const report = { global: typeof window.__TALLOWIN_SHELL__,
                       events: typeof window.__TALLOWIN_SHELL_EVENTS__ };
      const handlers = () => window.webkit && window.webkit.messageHandlers;
      report.handler = typeof (handlers() && handlers().tallowin);
      try { delete Object.getPrototypeOf(window.webkit).messageHandlers; } catch (e) {}
      try { Object.defineProperty(Object.getPrototypeOf(window.webkit), 'messageHandlers',
              { get() { return null; } }); report.redefined = true; }
      catch (e) { report.redefined = false; }
      report.handlerAfterwards = typeof (handlers() && handlers().tallowin);
      try { handlers().tallowin.postMessage({ key: 'x', cmd: 'echo' }); report.posted = true; }
      catch (e) { report.posted = false; }
      const child = document.createElement('iframe');
      document.documentElement.appendChild(child);
      try { child.contentWindow.webkit.messageHandlers.tallowin.postMessage({ cmd: 'echo' });
            report.childPosted = true; }
      catch (e) { report.childPosted = false; }
      try { report.top = typeof window.top.__TALLOWIN_SHELL__; } catch (e) { report.top = e.name; }
      parent.postMessage(JSON.stringify(report), '*');
    </script>)html";
    GObjectPtr<SoupServer> server(soup_server_new(nullptr, nullptr));
    // The page text travels as the handler's user data, because a lambda with captures could not
    // be passed as a C callback. The const_cast is only for the gpointer type; the handler just
    // reads the text.
    soup_server_add_handler(
        server.get(), "/frame.html",
        [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer body) {
            soup_server_message_set_status(message, 200, nullptr);
            // SOUP_MEMORY_STATIC makes libsoup use the bytes in place without copying or freeing
            // them, which is right for a string literal, as it lives as long as the program.
            soup_server_message_set_response(message, "text/html", SOUP_MEMORY_STATIC,
                                             static_cast<const char*>(body),
                                             std::strlen(static_cast<const char*>(body)));
        },
        const_cast<char*>(kFrame), nullptr);
    // Port 0 lets the system choose a free port, so the real one has to be read back from the
    // server's URIs.
    ASSERT_TRUE(soup_server_listen_local(server.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr));
    GSList* uris = soup_server_get_uris(server.get());
    const int port = g_uri_get_port(static_cast<GUri*>(uris->data));
    // The list and its URIs belong to the caller. The port is copied out first, as uris->data is
    // gone after this.
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));

    WebKitWebView* view = open_main().webview();
    // The message listener is added before the frame, so the report cannot arrive unheard.
    ASSERT_EQ(
        evaluate_json(view, fmt::format("(() => {{ window.reports = [];"
                                        " addEventListener('message', e => window.reports.push("
                                        "   JSON.parse(e.data)));"
                                        " const f = document.createElement('iframe');"
                                        " f.src = 'http://127.0.0.1:{}/frame.html';"
                                        " document.body.appendChild(f); return true; }})()",
                                        port)),
        "true");
    ASSERT_EQ(evaluate_until(view, "window.reports.length", "1"), "1");

    // The answer "SecurityError" for top shows that the frame runs in another origin than the
    // page; in the same origin it would have read the type of the global.
    EXPECT_EQ(json::parse(*evaluate_json(view, "window.reports[0]")),
              json::parse(R"({"global":"undefined","events":"undefined","handler":"undefined",
                              "redefined":false,"handlerAfterwards":"undefined","posted":false,
                              "childPosted":false,"top":"SecurityError"})"));
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(dropped_lines(), 0u) << "nothing was even posted";
    // The frame's attempts have not harmed the page's own bridge.
    EXPECT_EQ(await_json(view, invoke("echo", "{still: 'works'}")), R"({"ok":{"still":"works"}})");
}

// This window loads the same page and does get the global, but the gate refuses its calls. Even
// "nonsense" is answered "not allowed" and not "not found", because the window is checked before
// the name.
TEST_F(BridgeTest, AWindowThatIsNotMainGetsNothingThrough) {
    manifest::WindowEntry other = site_.manifest().windows.front();
    // Only the label differs from the main window's entry, so the refusals can be put down to it.
    other.label = "other";
    WebKitWebView* view = open(other).webview();

    for (const char* command : {"echo", "nonsense", "plugin:event|listen"}) {
        EXPECT_EQ(json::parse(*await_json(view, invoke(command, "{event: 'x', handler: 1}"))),
                  json({{"error", fmt::format("Command {} not allowed by ACL", command)},
                        {"type", "string"}}));
    }
    EXPECT_TRUE(seen_.empty());
}

TEST_F(BridgeTest, APageOfAnotherOriginInTheMainWindowHasNoBridge) {
    LinuxWindow& window = open_main();
    const int before = loads_;
    // The last argument is the base URI, which gives the page its origin; nothing is fetched from
    // that address.
    webkit_web_view_load_html(window.webview(), "<p>elsewhere</p>", "https://example.invalid/");
    ASSERT_TRUE(pump_until([&] { return loads_ > before; }, 20s));

    EXPECT_EQ(evaluate_json(window.webview(), "typeof window.__TALLOWIN_SHELL__"), "\"undefined\"");
    // The message handler still exists in this page, unlike the global, so the post itself works
    // but carries no key. The comma expression returns true at once, without waiting for a promise
    // that gets no answer.
    EXPECT_EQ(evaluate_json(window.webview(),
                            "(window.webkit.messageHandlers.tallowin.postMessage("
                            "{cmd: 'echo', args: {}}), true)"),
              "true");
    // The post reaches the main process later than the script's return, so the log line has to be
    // waited for. Once it is there the call has been judged, and an empty seen_ means something.
    ASSERT_TRUE(pump_until([&] { return dropped_lines() == 1; }, 5s));
    EXPECT_TRUE(seen_.empty());
}

// Runs the main context until the tasks posted so far have run; a script they started in the
// page has run before any script the test evaluates afterwards.
void drain_posted_tasks(LinuxApp& app) {
    bool ran = false;
    app.post_to_main([&] { ran = true; });
    pump_until([&] { return ran; }, 5s);
}

// Follows events from emit() to the page's handlers: by name, from another thread, with an awkward
// payload, and after a listener is removed.
TEST_F(BridgeTest, EventsReachTheListenersOfTheirNameWithTheirPayloadIntact) {
    WebKitWebView* view = open_main().webview();
    // The handlers get their ids in the order of the listen calls, so the link handler is 1 and
    // the first update handler is 2, as the expected events show.
    ASSERT_EQ(await_json(view,
                         "window.got = []; const shell = window.__TALLOWIN_SHELL__;"
                         " window.stopLink = await shell.listen('shell://link',"
                         "   e => window.got.push(e));"
                         " await shell.listen('shell://update', e => window.got.push(e));"
                         " await shell.listen('shell://update', () => { throw new Error('x'); });"
                         " return typeof window.stopLink;"),
              "\"function\"");
    // The text tries to close a string, a call and a script element and then set window.hacked. It
    // must arrive as plain data, with that variable still undefined.
    const std::string payload =
        R"({"url":"tallowin://c/w1/c1","text":"\"});window.hacked=1;//</script>\u2028 한국어"})";

    // Emitted from another thread. The join fixes its place before the next two emits.
    std::thread([&] { app_->emit("shell://link", payload); }).join();
    // No handler listens for this name, and the next payload is not valid JSON. Neither adds an
    // entry to window.got.
    app_->emit("shell://secret-down", "{}");
    app_->emit("shell://link", "{not json");
    drain_posted_tasks(*app_);
    EXPECT_EQ(json::parse(*evaluate_json(view, "window.got")),
              json::parse(R"([{"event":"shell://link","id":1,"payload":)" + payload + "}]"));
    EXPECT_EQ(evaluate_json(view, "typeof window.hacked"), "\"undefined\"");

    // The function that listen returned ends the subscription. Awaiting it makes sure the removal
    // is done before the event is emitted again.
    ASSERT_EQ(await_json(view, "await window.stopLink(); return true;"), "true");
    app_->emit("shell://link", payload);
    app_->emit("shell://update", R"({"version":"0.2.0"})");
    drain_posted_tasks(*app_);
    // window.got was not cleared, so the link event of the first half is still in front. Had the
    // removal failed, a second link entry would stand between the two.
    EXPECT_EQ(json::parse(*evaluate_json(view, "window.got.map(e => [e.event, e.id, e.payload])")),
              json::parse(R"([["shell://link",1,)" + payload +
                          R"(],["shell://update",2,{"version":"0.2.0"}]])"))
        << "unlistened, and a throwing handler does not stop the others";
}

// Listener records kept on the shell's side must not outlive the page that made them.
TEST_F(BridgeTest, ANewPageStartsWithoutTheOldPagesListeners) {
    LinuxWindow& window = open_main();
    ASSERT_EQ(await_json(window.webview(),
                         "await window.__TALLOWIN_SHELL__.listen('shell://link', () => {});"
                         " return true;"),
              "true");
    // Taken before the reload, so the wait below ends only with the new load.
    const int before = loads_;
    webkit_web_view_reload(window.webview());
    ASSERT_TRUE(pump_until([&] { return loads_ > before; }, 20s));
    ASSERT_EQ(await_json(window.webview(),
                         "window.got = [];"
                         " await window.__TALLOWIN_SHELL__.listen('shell://update',"
                         "   e => window.got.push(e.event));"
                         " return true;"),
              "true");

    app_->emit("shell://link", R"({"url":"tallowin://c/w1/c1"})");
    app_->emit("shell://update", R"({"version":"0.2.0"})");
    drain_posted_tasks(*app_);
    // A handler id left from the old page could match one in the new page. The handler stores the
    // event's name, so a link event delivered that way would show up in the list.
    EXPECT_EQ(evaluate_json(window.webview(), "window.got"), R"(["shell://update"])");
}

// The listener belongs to the application's page, which is then replaced by a foreign one in the
// same window.
TEST_F(BridgeTest, EventsDoNotReachAPageOfAnotherOrigin) {
    LinuxWindow& window = open_main();
    ASSERT_EQ(await_json(window.webview(),
                         "await window.__TALLOWIN_SHELL__.listen('shell://link', () => {});"
                         " return true;"),
              "true");
    // The foreign page must be in place before the event is emitted; otherwise the old page could
    // still receive it.
    const int before = loads_;
    // A page that offers the event entry itself, to catch what the shell would hand it.
    webkit_web_view_load_html(window.webview(),
                              "<script>window.got = [];"
                              " window.__TALLOWIN_SHELL_EVENTS__ = (...a) => window.got.push(a);"
                              "</script>",
                              "https://example.invalid/");
    ASSERT_TRUE(pump_until([&] { return loads_ > before; }, 20s));

    app_->emit("shell://link", R"({"url":"tallowin://invite/secret-token-000000"})");
    drain_posted_tasks(*app_);
    EXPECT_EQ(evaluate_json(window.webview(), "window.got"), "[]");
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
