# Helpers for the GUI test scripts, which run inside scripts/gui-session. Every wait is bounded.

# The page asks its chat server for the session as soon as it loads: unless a test names a server,
# point it at a loopback port where nothing listens, so no test reaches the built-in address.
export TALLOWIN_SERVER=${TALLOWIN_SERVER:-http://127.0.0.1:9}

work_dir=$(mktemp -d "${TMPDIR:-/tmp}/tallowin-gui-test.XXXXXX")
started_pids=()

cleanup() {
  local pid
  for pid in "${started_pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill -KILL "$pid" 2>/dev/null || true
  done
  rm -rf "$work_dir"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "$work_dir"/*.log; do
    [[ -e "$log" ]] || continue
    echo "---- $(basename "$log")" >&2
    cat "$log" >&2
  done
  exit 1
}

# start NAME COMMAND...: runs COMMAND in the background with its standard error in NAME.log;
# its pid is left in $started_pid.
start() {
  local name=$1
  shift
  "$@" 2> "$work_dir/$name.log" &
  started_pid=$!
  started_pids+=("$started_pid")
}

# wait_for_line NAME TEXT SECONDS: waits until NAME.log holds a line containing TEXT.
wait_for_line() {
  local name=$1 text=$2 seconds=$3
  local deadline=$((SECONDS + seconds))
  until grep -qF -- "$text" "$work_dir/$name.log" 2>/dev/null; do
    if ((SECONDS >= deadline)); then
      fail "no line \"$text\" in $name.log within ${seconds}s"
    fi
    sleep 0.1
  done
}

# wait_for_exit PID SECONDS: waits for the background process PID; its status is left in
# $exit_status.
wait_for_exit() {
  local pid=$1 seconds=$2
  local deadline=$((SECONDS + seconds))
  while kill -0 "$pid" 2>/dev/null; do
    if ((SECONDS >= deadline)); then
      fail "process $pid still running after ${seconds}s"
    fi
    sleep 0.1
  done
  exit_status=0
  wait "$pid" || exit_status=$?
}

# count_lines NAME TEXT: how many lines of NAME.log contain TEXT.
count_lines() {
  grep -cF -- "$2" "$work_dir/$1.log" || true
}

# name_has_owner NAME: whether a connection owns NAME on the session's bus.
name_has_owner() {
  timeout 10 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# start_keyring: gnome-keyring unlocked on the session's bus, its login collection made afresh
# in the session's data directory.
start_keyring() {
  printf 'testpassword' > "$work_dir/keyring-password"
  start keyring bash -c \
    'exec gnome-keyring-daemon --foreground --unlock --components=secrets < "$1"' \
    unlock "$work_dir/keyring-password"
  local deadline=$((SECONDS + 10))
  until name_has_owner org.freedesktop.secrets; do
    ((SECONDS < deadline)) || fail "gnome-keyring did not take the Secret Service's name within 10s"
    sleep 0.1
  done
}
