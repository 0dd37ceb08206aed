#!/usr/bin/env bash
# The installed application starts through its command: it runs from the application directory
# (its link handler entry, written at start, names the executable there, under the installed
# entry's desktop id) and ends cleanly on SIGTERM. Runs inside scripts/gui-session.
#
#   installed_app_gui_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
source "$(dirname "$0")/../gui/gui_test_lib.sh"
export TALLOWIN_NO_OPEN=1 TALLOWIN_NO_NOTIFY=1

prefix="$work_dir/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

# A refused server address keeps the run off the network.
TALLOWIN_SERVER=http://example.com start installed "$prefix/bin/tallowin"
wait_for_line installed "[tallowin] starting; account=<no server configured>" 60

installed_entry="$prefix/share/applications/app.tallowin.desktop.desktop"
user_entry="$XDG_DATA_HOME/applications/$(basename "$installed_entry")"
deadline=$((SECONDS + 30))
until [[ -f "$user_entry" ]] && grep -q '^Exec=' "$user_entry"; do
  ((SECONDS < deadline)) || fail "no link handler entry $user_entry within 30s"
  sleep 0.1
done
executable=$(realpath -e "$prefix/lib/tallowin/tallowin")
grep -qxF "Exec=\"$executable\" %u" "$user_entry" ||
  fail "the link handler entry does not start $executable: $(grep '^Exec=' "$user_entry")"

kill -TERM "$started_pid"
wait_for_exit "$started_pid" 10
[[ $exit_status -eq 0 ]] || fail "SIGTERM ended the run with $exit_status"
echo "ok"
