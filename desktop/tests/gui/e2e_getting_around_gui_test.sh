#!/usr/bin/env bash
# Getting around in the executable against the stand-in chat server, with dunst as the session's
# notification server and a tray host: Ada, signed in from the keychain, closes the window (it
# hides to the tray); Chen mentions her in a channel; the notification appears on dunst with the
# sender, the channel and the text; its default action raises the window on that channel; the
# launcher badge counts the mention and drops it once the channel is read. Along the way the
# window is captured with the frame (frame.png), the search results (search.png) and the bell's
# open panel (bell.png).
#
#   e2e_getting_around_gui_test.sh TALLOWIN DEVSERVER_MAIN DEVSERVER_HELPER TRAY_HOST CLOSE_TOOL
#                                  TYPE_KEYS SCREENSHOT_TOOL WEB_DIST SCREENSHOT_DIR
set -euo pipefail
tallowin=$1
devserver_main=$2
devserver_helper=$3
tray_host=$4
close_tool=$5
type_keys=$6
screenshot=$7
web_dist=$8
pictures=$9
browser_helper="$(dirname "$0")/e2e_getting_around.mjs"
source "$(dirname "$0")/gui_test_lib.sh"
source "$(dirname "$0")/e2e_lib.sh"
# Notifications on: this test is about them.
export TALLOWIN_NO_OPEN=1
unset TALLOWIN_NO_NOTIFY TALLOWIN_NOTIFY_PRETEND
channel=c_release
text="the beta branch is cut, please have a look $RANDOM"
mkdir -p "$pictures"

# start_dunst: dunst on the session's bus, its notifications kept on screen until acted on.
start_dunst() {
  ! name_has_owner org.freedesktop.Notifications ||
    fail "another notification server owns org.freedesktop.Notifications in this session"
  cat > "$work_dir/dunstrc" <<'RC'
[global]
    font = DejaVu Sans 10
[urgency_low]
    timeout = 0
[urgency_normal]
    timeout = 0
[urgency_critical]
    timeout = 0
RC
  start dunst dunst -config "$work_dir/dunstrc"
  local deadline=$((SECONDS + 10))
  until name_has_owner org.freedesktop.Notifications; do
    ((SECONDS < deadline)) || fail "dunst did not take the notification server's name within 10s"
    sleep 0.1
  done
  # Only dunst answers its own control interface.
  timeout 10 dunstctl is-paused > /dev/null || fail "the notification server is not dunst"
}

# badge_counts: every count the shell has sent the launcher so far, one a line.
badge_counts() {
  grep -A1 '"count"$' "$work_dir/badge-signals.txt" | grep -oE 'int64 [0-9]+' | cut -d' ' -f2 || true
}

# wait_for_badge COUNT SECONDS: waits until the last count sent to the launcher is COUNT.
wait_for_badge() {
  local count=$1 seconds=$2
  local deadline=$((SECONDS + seconds))
  until [[ $(badge_counts | tail -n 1) == "$count" ]]; do
    ((SECONDS < deadline)) ||
      fail "the launcher badge did not come to $count within ${seconds}s; it was sent: $(badge_counts | tr '\n' ' ')"
    sleep 0.2
  done
}

# displayed_notifications: how many notifications dunst shows.
displayed_notifications() {
  timeout 10 dunstctl count displayed || echo 0
}

start_keyring
start_server --static "$web_dist"
layout=$(node "$browser_helper" layout "$server_origin") || fail "the page's layout could not be read"
search_at=$(awk '$1 == "search" { print $2 "," $3 }' <<< "$layout")
bell_at=$(awk '$1 == "bell" { print $2 "," $3 }' <<< "$layout")
keychain_sign_in

"$tray_host" > "$work_dir/tray-items.log" 2> "$work_dir/tray-host.log" &
started_pids+=("$!")
deadline=$((SECONDS + 10))
until name_has_owner org.kde.StatusNotifierWatcher; do
  ((SECONDS < deadline)) || fail "the tray host did not own its name within 10s"
  sleep 0.1
done
start_dunst
start_bus_monitor badge-signals "type='signal',interface='com.canonical.Unity.LauncherEntry',member='Update'"

clear_requests
TALLOWIN_SERVER=$server_origin start_stamped app "$tallowin"
app=$started_pid
wait_for_line app "[tallowin] ready ms=" 60
wait_for_line tray-items "org.kde.StatusNotifierItem-$app-1" 30
wait_for_request 60 "$conversation_messages"' && $4 == 200 && $5 == "bearer"'
landing=$(awk -F'\t' '{ print $3 }' <<< "$request" | cut -d/ -f4)
[[ $landing != "$channel" ]] || fail "Ada landed on $channel, which the notification is to open"
deadline=$((SECONDS + 60))
until [[ -n $(badge_counts) ]]; do
  ((SECONDS < deadline)) || fail "the shell sent no launcher badge within 60s"
  sleep 0.2
done
# The channel she landed on counts as read from now on, and the badge without its mentions.
wait_for_request 60 "\$2 == \"POST\" && \$3 == \"/api/conversations/$landing/read\" && \$4 < 300"
# The page's live channel must be up before Chen writes, receiving the channel she writes in.
wait_for_live_socket m_ada "$channel" 60
before=$(badge_counts | tail -n 1)
"$screenshot" Tallowin "$pictures/frame.png" 30 || fail "the signed-in frame could not be captured"

"$close_tool" Tallowin 30 || fail "closing the window did not take it off the screen"
kill -0 "$app" 2>/dev/null || fail "closing the window ended the run while a tray host is there"

node "$browser_helper" write "$server_origin" chen@example.com "$channel" "@ada $text" ||
  fail "Chen's mention could not be posted"
deadline=$((SECONDS + 60))
until (($(displayed_notifications) >= 1)); do
  ((SECONDS < deadline)) || fail "no notification appeared on dunst within 60s"
  sleep 0.2
done
wait_for_line app "notification requested" 10
wait_for_badge $((before + 1)) 60

action_ms=$(now_ms)
timeout 10 dunstctl action 0 || fail "dunst could not invoke the notification's action"
wait_for_request 60 "\$1 >= $action_ms && \$2 == \"GET\" && \$3 == \"/api/conversations/$channel/messages\" && \$4 == 200 && \$5 == \"bearer\""
wait_for_badge "$before" 60
echo "launcher badge counts sent: $(badge_counts | tr '\n' ' ')"

# Closed, the notification leaves the screen for dunst's history, which tells what it showed.
timeout 10 dunstctl close || fail "dunst could not close the notification"
"$screenshot" Tallowin "$pictures/notification-opened.png" 60 ||
  fail "the notification's action did not raise the window (see $pictures/notification-opened.png)"
timeout 10 dunstctl history > "$work_dir/dunst-history.json" || fail "dunst's history could not be read"
node -e '
  const [file, summary, body] = process.argv.slice(1);
  const shown = JSON.parse(require("node:fs").readFileSync(file, "utf8")).data[0];
  const match = shown.find((n) => n.summary.data === summary && n.body.data === body && n.appname.data === "Tallowin");
  if (!match) {
    console.error(`no notification "${summary}" / "${body}" among ${JSON.stringify(shown.map((n) => [n.appname.data, n.summary.data, n.body.data]))}`);
    process.exit(1);
  }' "$work_dir/dunst-history.json" "Chen Wei · #release" "@ada $text" ||
  fail "dunst did not show Chen's mention"

# Search from the top bar: the results panel opens under the box once the server answered.
search_ms=$(now_ms)
"$type_keys" Tallowin 30 "click:$search_at" changed text:beta || fail "typing the search failed"
wait_for_request 30 "$(fetched_since "$search_ms" /api/search)"
"$type_keys" Tallowin 30 settle || fail "the search results did not settle"
"$screenshot" Tallowin "$pictures/search.png" 30 || fail "the search results could not be captured"
# The pointer leaves the bell so that its tooltip does not cover the panel.
"$type_keys" Tallowin 30 key:Escape changed "click:$bell_at" changed "move:$search_at" settle ||
  fail "opening the bell failed"
"$screenshot" Tallowin "$pictures/bell.png" 30 || fail "the bell's panel could not be captured"

stop_app "$app"
echo "ok"
