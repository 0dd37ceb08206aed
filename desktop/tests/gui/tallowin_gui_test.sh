#!/usr/bin/env bash
# The executable: it starts and shows the embedded page (kept as a screenshot), a second launch
# hands over and its link reaches the running instance, and a run killed with SIGKILL is
# recorded as exactly one unclean exit by the next start.
#
#   tallowin_gui_test.sh TALLOWIN SCREENSHOT_TOOL OUT.png
set -euo pipefail
tallowin=$1
screenshot=$2
picture=$3
source "$(dirname "$0")/gui_test_lib.sh"
spool="$XDG_DATA_HOME/app.tallowin.desktop/crash/panic.spool"
export TALLOWIN_NO_OPEN=1 TALLOWIN_NO_NOTIFY=1

start first "$tallowin"
first=$started_pid
wait_for_line first "[tallowin] starting; account=" 60
mkdir -p "$(dirname "$picture")"
"$screenshot" Tallowin "$picture" 30 || fail "the window did not show the page (see $picture)"

status=0
timeout 10 "$tallowin" tallowin://c/w1/c1 2> "$work_dir/second.log" || status=$?
[[ $status -eq 0 ]] || fail "the second launch ended with $status"
wait_for_line first "tallowin://c/w1/c1" 5

kill -KILL "$first"
wait_for_exit "$first" 10

start restarted "$tallowin"
restarted=$started_pid
wait_for_line restarted "[tallowin] starting; account=" 60
wait_for_line restarted "previous run ended without a clean shutdown: recorded for the next report" 1
[[ $(grep -c "unclean-exit" "$spool") -eq 1 ]] || fail "expected one unclean-exit record in $spool"

kill -TERM "$restarted"
wait_for_exit "$restarted" 10
[[ $exit_status -eq 0 ]] || fail "SIGTERM ended the run with $exit_status"

start clean "$tallowin"
wait_for_line clean "[tallowin] starting; account=" 60
kill -TERM "$started_pid"
wait_for_exit "$started_pid" 10
[[ $(grep -c "unclean-exit" "$spool") -eq 1 ]] || fail "a clean exit was recorded as unclean"
echo "ok"
