#!/usr/bin/env bash
# A conversation in the executable against the stand-in chat server: Ada, signed in from the
# keychain (as a previous run leaves it), opens a channel by deep link; her message typed into
# the composer arrives live for Ben reading the channel in Chromium, and the file viewer's
# preview frames (an HTML page, then a PDF) load from the chat server inside the window without
# anything going to the browser. Its thread (Ben's message has a reply) opens in the pane beside
# the channel.
#
#   e2e_conversation_gui_test.sh TALLOWIN DEVSERVER_MAIN DEVSERVER_HELPER TYPE_KEYS SCREENSHOT_TOOL
#                                WEB_DIST SCREENSHOT_DIR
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
text="Hello from the desktop window $RANDOM"
mkdir -p "$pictures"
downloads=$(xdg-user-dir DOWNLOAD 2>/dev/null || echo "$HOME/Downloads")

start_keyring
start_server --static "$web_dist"
channel=$(node "$browser_helper" prepare "$server_origin") || fail "the channel could not be prepared"
layout=$(node "$browser_helper" layout "$server_origin" "$channel") || fail "the channel's layout could not be read"
composer_at=$(awk '$1 == "composer" { print $2 "," $3 }' <<< "$layout")
html_at=$(awk '$1 == "html" { print $2 "," $3 }' <<< "$layout")
thread_at=$(awk '$1 == "thread" { print $2 "," $3 }' <<< "$layout")
rest_at=$(awk '$1 == "rest" { print $2 "," $3 }' <<< "$layout")

keychain_sign_in

clear_requests
link="tallowin://c/ws_demo/$channel"
TALLOWIN_SERVER=$server_origin start_stamped app "$tallowin" "$link"
app=$started_pid
wait_for_line app "deeplink delivered $link" 60
wait_for_request 60 "\$2 == \"GET\" && \$3 == \"/api/conversations/$channel/messages\" && \$4 == 200 && \$5 == \"bearer\""

node "$browser_helper" watch "$server_origin" "$channel" "$text" "$pictures/browser-received.png" \
  > "$work_dir/watch.out" 2> "$work_dir/watch.log" &
watcher=$!
started_pids+=("$watcher")
deadline=$((SECONDS + 60))
until grep -q watching "$work_dir/watch.out" 2>/dev/null; do
  ((SECONDS < deadline)) || fail "Ben's browser did not show the channel within 60s: $(cat "$work_dir/watch.log")"
  sleep 0.2
done
# The message reaches Ben's page live only once its socket receives the channel.
wait_for_live_socket m_ben "$channel" 60

# The click waits for the window to settle; the keys wait for the composer to show the focus.
"$type_keys" Tallowin 60 "click:$composer_at" changed "text:$text" key:Return ||
  fail "typing the message failed"
wait_for_request 30 "\$2 == \"POST\" && \$3 == \"/api/conversations/$channel/messages\" && \$4 == 201 && \$5 == \"bearer\""
wait_for_exit "$watcher" 60
[[ $exit_status -eq 0 ]] || fail "Ben's browser did not see the message arrive: $(cat "$work_dir/watch.log")"
"$screenshot" Tallowin "$pictures/channel.png" 30 || fail "the channel could not be captured"

html_ms=$(now_ms)
"$type_keys" Tallowin 30 "click:$html_at" || fail "clicking the attached page failed"
wait_for_request 30 "\$1 >= $html_ms && \$2 == \"GET\" && \$3 == \"/api/files/file_landing/landing-page.html\" && \$4 == 200 && \$5 == \"file-token\""
"$type_keys" Tallowin 30 settle || fail "the HTML preview did not settle"
"$screenshot" Tallowin "$pictures/file-preview-html.png" 30 || fail "the HTML preview could not be captured"
pdf_ms=$(now_ms)
"$type_keys" Tallowin 30 key:Left || fail "stepping to the PDF failed"
wait_for_request 30 "\$1 >= $pdf_ms && \$2 == \"GET\" && \$3 == \"/api/files/file_launch_plan/launch-plan.pdf\" && \$4 == 200 && \$5 == \"file-token\""
# The PDF viewer draws the page a little after the file arrived.
"$type_keys" Tallowin 30 settle || fail "the PDF preview did not settle"
"$screenshot" Tallowin "$pictures/file-preview-pdf.png" 30 || fail "the PDF preview could not be captured"

# The viewer closes, and the reply link under Ben's message opens its thread beside the channel.
thread_ms=$(now_ms)
# The pointer then leaves the message, whose hover actions would cover its header.
"$type_keys" Tallowin 30 key:Escape changed "click:$thread_at" "move:$rest_at" ||
  fail "opening the thread failed"
wait_for_request 30 "\$1 >= $thread_ms && \$2 == \"GET\" && \$3 == \"/api/conversations/$channel/messages\" && \$4 == 200 && \$6 ~ /(^|&)parent_id=/"
"$type_keys" Tallowin 30 settle || fail "the thread did not settle"
"$screenshot" Tallowin "$pictures/thread.png" 30 || fail "the thread could not be captured"

for refused in "navigation blocked" "external link" "new window blocked"; do
  ! grep -qF "$refused" "$work_dir/app.log" || fail "the shell logged \"$refused\""
done
[[ -z $(ls -A "$downloads" 2>/dev/null) ]] || fail "a preview was downloaded instead of shown: $(ls "$downloads")"
stop_app "$app"
echo "ok"
