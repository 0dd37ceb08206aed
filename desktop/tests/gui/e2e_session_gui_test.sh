#!/usr/bin/env bash
# The executable against the stand-in chat server, with a session already in the keychain (as a
# previous run leaves it), a native panic report left in the spool and a conversation link given
# at launch:
# - the page's handshake runs in order: the shell's log says it started and held the link until
#   the page was ready; the shell reads the session from the Secret Service (from its launch on,
#   so that the page's secret_get finds it; seen on the bus) before it logs "ready"; only after
#   both does the server see the page's first request
#   with a session, a bearer token that can only have come from the keychain (the webview's
#   storage is new);
# - the held link is delivered after "ready" and the page acts on it;
# - the panic report is handed to the page, which posts it to the server's crash telemetry.
#
#   e2e_session_gui_test.sh TALLOWIN DEVSERVER_MAIN DEVSERVER_HELPER
set -euo pipefail
tallowin=$1
devserver_main=$2
devserver_helper=$3
source "$(dirname "$0")/gui_test_lib.sh"
source "$(dirname "$0")/e2e_lib.sh"
export TALLOWIN_NO_OPEN=1 TALLOWIN_NO_NOTIFY=1
link=tallowin://c/ws_demo/c_design
crash_dir="$XDG_DATA_HOME/app.tallowin.desktop/crash"
panic_message="e2e planted panic $RANDOM$RANDOM"

start_keyring
start_server
keychain_sign_in

mkdir -p "$crash_dir"
printf 'v1\t%s\t0.0.1\tlinux\tmain\tdesktop/src/run.cpp:1\t%s\tframe one%%0Aframe two\t.\n' \
  "$(now_ms)" "$panic_message" > "$crash_dir/panic.spool"
clear_requests
start_secret_monitor

TALLOWIN_SERVER=$server_origin start_stamped app "$tallowin" "$link"
app=$started_pid
wait_for_line app "[tallowin] starting; account=$(keychain_account)" 60
wait_for_line app "deeplink held until the page is ready $link" 5
wait_for_line app "[tallowin] ready ms=" 60
grep -qE "ready ms=[0-9]+ held_links=1\$" "$work_dir/app.log" ||
  fail "shell_ready did not take the one held link"
wait_for_line app "deeplink delivered $link" 5
wait_for_line app "native panic reports handed to the page: 1" 30

started_ms=$(line_ms app "starting; account=")
held_ms=$(line_ms app "deeplink held until the page is ready")
ready_ms=$(line_ms app "ready ms=")
delivered_ms=$(line_ms app "deeplink delivered")
handed_ms=$(line_ms app "native panic reports handed to the page")
((started_ms <= held_ms && held_ms <= ready_ms && ready_ms <= delivered_ms)) ||
  fail "the shell's log is out of order: start $started_ms, held $held_ms, ready $ready_ms, delivered $delivered_ms"
((ready_ms <= handed_ms)) || fail "crash_take ran before shell_ready"
secret_ms=$(secret_read_ms)
[[ -n $secret_ms ]] || fail "the shell never read the session from the Secret Service"
# The bus monitor's and the log's clocks are read independently: a few milliseconds apart.
((secret_ms <= ready_ms + 50)) ||
  fail "the keychain was read at $secret_ms, after ready ($ready_ms)"

wait_for_request 30 "$authenticated"
read -r first_ms first_method first_path _ first_credential _ <<< "$request"
[[ $first_credential == bearer ]] ||
  fail "the first request with a session used $first_credential, not the keychain's bearer token"
# The log's times are read when each line arrives, a few milliseconds late at most.
((first_ms + 50 >= secret_ms)) ||
  fail "the page sent $first_method $first_path with a session before the keychain was read"
((first_ms + 50 >= ready_ms)) ||
  fail "the page sent $first_method $first_path with a session before the shell was told it was ready"
echo "first authenticated request: $first_method $first_path, $((first_ms - started_ms)) ms after start"

wait_for_request 30 '$2 == "POST" && $3 == "/api/telemetry/crash"'
server_call bodies POST /api/telemetry/crash > "$work_dir/crash-bodies.txt"
grep -qF "\"message\":\"$panic_message\"" "$work_dir/crash-bodies.txt" ||
  fail "the crash telemetry did not carry the planted report: $(cat "$work_dir/crash-bodies.txt")"
grep -qF '"shell":true' "$work_dir/crash-bodies.txt" || fail "the crash report was not marked as the shell's"
[[ ! -e "$crash_dir/panic.spool" ]] || fail "the spool was left behind after the hand-over"

# The page acts on the delivered link: it looks the conversation up among the conversations.
wait_for_request 30 "\$1 >= $delivered_ms && \$2 == \"GET\" && \$3 ~ /^\\/api\\/conversations/ && $authenticated"
stop_app "$app"
echo "ok"
