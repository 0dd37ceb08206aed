# Helpers for the end-to-end scripts, sourced after gui_test_lib.sh inside scripts/gui-session:
# the stand-in chat server, gnome-keyring on the session's bus, the shell's log with the time of
# each line, and the server's request log. Every wait is bounded.
#
# Needs $devserver_main (devserver/dist/main.js) and $devserver_helper (e2e_devserver.mjs).

keychain_service=app.tallowin.desktop
keychain_schema=app.tallowin.desktop.Session

# now_ms: wall-clock milliseconds since the epoch, the clock of the server's request log too.
now_ms() {
  local micros=${EPOCHREALTIME/./}
  echo "${micros:0:-3}"
}

# start_server [OPTION...]: the stand-in chat server on a free loopback port with its test
# controls and the given options; its origin is left in $server_origin.
start_server() {
  node "$devserver_main" --port 0 --test-controls "$@" > "$work_dir/devserver.out" \
    2> "$work_dir/devserver.log" &
  started_pids+=("$!")
  # A busy machine has taken more than 30 s to start it.
  local deadline=$((SECONDS + 120))
  local listening='listening on http://127\.0\.0\.1:[0-9]+'
  until grep -qE "$listening" "$work_dir/devserver.out" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the stand-in server did not listen within 120s"
    sleep 0.1
  done
  server_origin=$(grep -oE "$listening" "$work_dir/devserver.out" | sed 's/^listening on //')
}

# keychain_account: the account under which the shell keeps the session for this server.
keychain_account() {
  echo "session@$server_origin"
}

# keychain_lookup: the stored session on stdout; fails when there is none.
keychain_lookup() {
  timeout 10 secret-tool lookup service "$keychain_service" account "$(keychain_account)"
}

# keychain_store: stores standard input as the session item, as the shell itself would.
keychain_store() {
  timeout 10 secret-tool store --label="Tallowin session" xdg:schema "$keychain_schema" \
    service "$keychain_service" account "$(keychain_account)"
}

# keychain_sign_in: signs the demo account Ada in at the stand-in server and stores the session
# in the keychain, as a sign-in in an earlier run leaves it.
keychain_sign_in() {
  local token
  token=$(server_call login ada@example.com demo-password) || fail "the demo sign-in failed"
  printf '%s' "$token" | keychain_store || fail "the session could not be put in the keychain"
}

# start_signed_in_app TALLOWIN: starts the executable against the stand-in server with the
# request log cleared, and waits until it is ready and the page has asked for the signed-in user
# with the keychain's session and fetched the messages of the conversation it opens on; its pid
# is left in $app.
start_signed_in_app() {
  clear_requests
  TALLOWIN_SERVER=$server_origin start_stamped app "$1"
  app=$started_pid
  wait_for_line app "[tallowin] ready ms=" 60
  wait_for_request 60 '$2 == "GET" && $3 == "/api/me" && $4 == 200 && $5 == "bearer"'
  wait_for_request 60 "$conversation_messages"' && $4 == 200 && $5 == "bearer"'
}

# ask_for_reduced_motion: the person asks for reduced motion (GTK's setting, which the webview
# reads as prefers-reduced-motion), so that the signed-out pages' drifting blurred background
# stands still: without a GPU it keeps the web process drawing all the time, and typed keys reach
# the page seconds late.
ask_for_reduced_motion() {
  mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
  printf '[Settings]\ngtk-enable-animations=false\n' > "$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
}

# layout_point NAME LAYOUT: the "x,y" that the browser helper's LAYOUT lines give for NAME.
layout_point() {
  awk -v name="$1" '$1 == name { print $2 "," $3 }' <<< "$2"
}

# start_bus_monitor NAME MATCH: notes every message of the session's bus matching the rule
# MATCH from now on, with its time, in NAME.txt.
start_bus_monitor() {
  local name=$1 match=$2
  dbus-monitor --session "$match" > "$work_dir/$name.txt" 2> "$work_dir/$name-monitor.log" &
  started_pids+=("$!")
  local deadline=$((SECONDS + 10))
  # It gives up its well-known name once it has become a monitor.
  until grep -q "member=NameLost" "$work_dir/$name.txt" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "dbus-monitor did not start within 10s"
    sleep 0.1
  done
}

# start_secret_monitor: notes every call to the Secret Service from now on, with its time.
start_secret_monitor() {
  start_bus_monitor secret-calls "type='method_call',interface='org.freedesktop.Secret.Service'"
}

# secret_read_ms: the time of the first secret read (GetSecrets) the monitor saw, in ms.
secret_read_ms() {
  grep -m1 "member=GetSecrets" "$work_dir/secret-calls.txt" |
    sed -E 's/.* time=([0-9]+)\.([0-9]{3}).*/\1\2/'
}

# server_call ARGS...: e2e_devserver.mjs against this run's server.
server_call() {
  local command=$1
  shift
  node "$devserver_helper" "$command" "$server_origin" "$@"
}

# The waits poll the server's test controls with curl and jq: a Node.js started for each poll
# takes seconds on a busy machine.

# request_log: the request log, one line a request: ms since the epoch, method, path, status,
# credential kind, query (as in an address, secrets redacted; "-" for none), tab-separated.
request_log() {
  curl -sf --max-time 10 "$server_origin/__test/requests" | jq -r '
    .requests[] | [
      (.at[0:19] + "Z" | fromdateiso8601) * 1000 + (.at[20:23] | tonumber),
      .method, .path, .status, .credential,
      (.query | to_entries | map("\(.key | @uri)=\(.value | @uri)") | join("&") | if . == "" then "-" else . end)
    ] | @tsv'
}

# live_sockets: the open live sockets, a line for each conversation one receives: member id,
# conversation id, tab-separated.
live_sockets() {
  curl -sf --max-time 10 "$server_origin/__test/sockets" |
    jq -r '.sockets[] | .memberId as $member | .subscribed[] | [$member, .] | @tsv'
}

clear_requests() {
  curl -sf -X DELETE --max-time 10 "$server_origin/__test/requests" ||
    fail "the request log could not be cleared"
}

# wait_for_request SECONDS AWK_CONDITION: waits until the request log has a line matching the
# condition over $1 ms, $2 method, $3 path, $4 status, $5 credential, $6 query; that line is
# left in $request.
wait_for_request() {
  local seconds=$1 condition=$2
  local deadline=$((SECONDS + seconds))
  local log
  while true; do
    # Read whole, then searched: an awk reading the pipe would stop at the first match and cut
    # the writer off mid-write.
    log=$(request_log) || fail "the request log could not be read"
    request=$(awk -F'\t' "$condition { print; exit }" <<< "$log")
    [[ -n $request ]] && return 0
    ((SECONDS < deadline)) ||
      fail "no request matching $condition within ${seconds}s; the server saw:
$(cut -f2-6 <<< "$log" | tail -n 40)"
    sleep 0.2
  done
}

# wait_for_live_socket MEMBER CONVERSATION SECONDS: waits until the member holds a live socket
# at the stand-in server that receives the conversation's events.
wait_for_live_socket() {
  local member=$1 conversation=$2 seconds=$3
  local deadline=$((SECONDS + seconds))
  local sockets
  while true; do
    sockets=$(live_sockets) || fail "the live sockets could not be read"
    grep -qxF -- "$member"$'\t'"$conversation" <<< "$sockets" && return 0
    ((SECONDS < deadline)) ||
      fail "no live socket of $member received $conversation within ${seconds}s"
    sleep 0.2
  done
}

# The first request that presented a session and was accepted.
authenticated='$5 != "none" && $4 >= 200 && $4 < 300'

# A conversation's messages, as the page fetches them to show it.
conversation_messages='$2 == "GET" && $3 ~ /^\/api\/conversations\/[^\/]+\/messages$/'

# fetched_since MS PATH: the request log's condition for the page's GET of PATH with its bearer
# session, answered 200, at MS or later.
fetched_since() {
  printf '$1 >= %s && $2 == "GET" && $3 == "%s" && $4 == 200 && $5 == "bearer"' "$1" "$2"
}

# start_stamped NAME COMMAND...: as `start`, but each line of NAME.log begins with the
# milliseconds at which it was written and a tab.
start_stamped() {
  local name=$1
  shift
  "$@" 2> >(stamp_lines > "$work_dir/$name.log") &
  started_pid=$!
  started_pids+=("$started_pid")
}

# stamp_lines: copies standard input line by line, each after the milliseconds at which it was
# read and a tab. No command is started per line, so that a busy machine does not stamp a line
# late by the time a fork takes.
stamp_lines() {
  local line micros
  while IFS= read -r line; do
    micros=${EPOCHREALTIME/./}
    printf '%s\t%s\n' "${micros:0:-3}" "$line"
  done
}

# line_ms NAME TEXT: the time of NAME.log's first line containing TEXT.
line_ms() {
  grep -F -m1 -- "$2" "$work_dir/$1.log" | cut -f1
}

# stop_app PID: ends a run of the executable the way a session logout does and checks it ended
# cleanly.
stop_app() {
  kill -TERM "$1"
  wait_for_exit "$1" 15
  [[ $exit_status -eq 0 ]] || fail "SIGTERM ended the run with $exit_status"
}
