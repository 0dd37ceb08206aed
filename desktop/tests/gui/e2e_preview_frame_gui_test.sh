#!/usr/bin/env bash
# A file listed as a PDF that the chat server serves as a page with a script, opened in the file
# viewer of the executable: the script runs in the preview's frame, saves a file as soon as it
# loads and, when Ada clicks into the frame, opens a popup and sends the window to a blank page.
# None of it takes: the window keeps showing the application, which goes on answering her, no
# second window is asked for and nothing is saved.
#
#   e2e_preview_frame_gui_test.sh TALLOWIN DEVSERVER_MAIN DEVSERVER_HELPER TYPE_KEYS
#                                 SCREENSHOT_TOOL WEB_DIST SCREENSHOT_DIR
set -euo pipefail
tallowin=$1
devserver_main=$2
devserver_helper=$3
type_keys=$4
screenshot=$5
web_dist=$6
pictures=$7
browser_helper="$(dirname "$0")/e2e_conversation.mjs"
source "$(dirname "$0")/gui_test_lib.sh"
source "$(dirname "$0")/e2e_lib.sh"
export TALLOWIN_NO_OPEN=1 TALLOWIN_NO_NOTIFY=1
mkdir -p "$pictures"
downloads=$(xdg-user-dir DOWNLOAD 2>/dev/null || echo "$HOME/Downloads")
pdf_path=/api/files/file_launch_plan/launch-plan.pdf

# Each attempt first tells the server that the script ran it: a beacon outlives the page. The
# file it saves is another of the server's, with the same file token; a frame that may not
# download loads it instead, in a hidden frame of its own, so the page stays for the click.
page='<!doctype html><title>launch plan</title>
<body style="margin:0;height:100vh;background:#fde8e8">
<p>Not a PDF.</p>
<iframe name="sink" style="display:none"></iframe>
<script>
  const tell = (when) => navigator.sendBeacon("/api/preview-script?ran=" + when);
  const save = () => {
    const link = document.createElement("a");
    link.href = "/api/files/file_brand_assets/brand-assets.zip" + location.search;
    link.download = "saved.zip";
    link.target = "sink";
    document.body.append(link);
    link.click();
  };
  const leave = () => {
    try { top.location = "about:blank"; } catch (refused) {}
  };
  tell("load");
  save();
  leave();
  document.body.addEventListener("click", () => {
    tell("click");
    save();
    window.open("https://example.org/popup");
    leave();
  });
</script>'

start_keyring
start_server --static "$web_dist"
channel=$(node "$browser_helper" prepare "$server_origin") || fail "the channel could not be prepared"
layout=$(node "$browser_helper" layout "$server_origin" "$channel") ||
  fail "the channel's layout could not be read"
pdf_at=$(layout_point pdf "$layout")
preview_at=$(layout_point preview "$layout")
close_at=$(layout_point close "$layout")
thread_at=$(layout_point thread "$layout")
rest_at=$(layout_point rest "$layout")
rule=$(jq -n --arg path "$pdf_path" --arg body "$page" \
  '{path: $path, status: 200, contentType: "text/html", body: $body}')
curl -sf --max-time 10 -X POST -H 'content-type: application/json' --data "$rule" \
  "$server_origin/__test/faults" > /dev/null || fail "the server could not be made to serve the page"

keychain_sign_in

clear_requests
link="tallowin://c/ws_demo/$channel"
TALLOWIN_SERVER=$server_origin start_stamped app "$tallowin" "$link"
app=$started_pid
wait_for_line app "deeplink delivered $link" 60
wait_for_request 60 "\$2 == \"GET\" && \$3 == \"/api/conversations/$channel/messages\" && \$4 == 200 && \$5 == \"bearer\""

"$type_keys" Tallowin 60 "click:$pdf_at" || fail "clicking the attached PDF failed"
wait_for_request 30 "\$2 == \"GET\" && \$3 == \"$pdf_path\" && \$4 == 200 && \$6 ~ /(^|&)ft=/"
wait_for_request 30 '$2 == "POST" && $3 == "/api/preview-script" && $6 == "ran=load"'
"$type_keys" Tallowin 30 "click:$preview_at" || fail "clicking into the preview failed"
wait_for_request 30 '$2 == "POST" && $3 == "/api/preview-script" && $6 == "ran=click"'
"$screenshot" Tallowin "$pictures/file-preview-served-as-page.png" 30 ||
  fail "the preview could not be captured"

# The window still shows the application: the viewer closes and the thread opens. Its close
# button, not Escape: what matters here is the window, not where the click left the focus.
thread_ms=$(now_ms)
"$type_keys" Tallowin 30 "click:$close_at" changed "click:$thread_at" "move:$rest_at" ||
  fail "opening the thread failed"
wait_for_request 30 "\$1 >= $thread_ms && \$2 == \"GET\" && \$3 == \"/api/conversations/$channel/messages\" && \$4 == 200 && \$6 ~ /(^|&)parent_id=/"

[[ -z $(ls -A "$downloads" 2>/dev/null) ]] || fail "the page's script saved a file: $(ls "$downloads")"
# Nothing went outside either: a second window would have been the browser's.
for refused in "new window blocked" "external link"; do
  ! grep -qF "$refused" "$work_dir/app.log" || fail "the page's script reached the shell: \"$refused\""
done
stop_app "$app"
echo "ok"
