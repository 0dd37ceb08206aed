#!/usr/bin/env bash
# The process ends through the clean-exit steps and then leaves with `_exit` while its threads
# still run: no exit handler or static destructor runs under them, whether the loop ends on a
# quit request or a later launch hands itself over.
set -euo pipefail
probe=$1
source "$(dirname "$0")/gui_test_lib.sh"

start first env PROBE_BUSY_THREAD=1 "$probe"
first=$started_pid
wait_for_line first "probe: busy thread running" 30
wait_for_line first "probe: page loaded" 60

status=0
env PROBE_BUSY_THREAD=1 timeout 10 "$probe" 2> "$work_dir/second.log" || status=$?
[[ $status -eq 0 ]] || fail "the second launch ended with $status"
grep -qF "probe: busy thread running" "$work_dir/second.log" || fail "the second launch had no busy thread"
! grep -qF "probe: exit handlers ran" "$work_dir/second.log" || fail "the second launch ran its exit handlers"
wait_for_line first "probe: run event reopen 0" 5

kill -TERM "$first"
wait_for_exit "$first" 10
[[ $exit_status -eq 0 ]] || fail "the quit ended the process with $exit_status"
wait_for_line first "probe: run event exit-requested 0" 1
wait_for_line first "probe: run event exit 0" 1
[[ $(count_lines first "probe: exit handlers ran") -eq 0 ]] || fail "the exit handlers ran"
[[ $(count_lines first "probe: launcher failed") -eq 0 ]] || fail "the launcher returned"
echo "ok"
