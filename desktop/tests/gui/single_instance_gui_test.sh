#!/usr/bin/env bash
# One running instance: a later launch hands over its arguments and working directory and ends
# with 0; the running instance gets the second-instance callback, Reopen, and the launch's links
# as "deep-link://new-url". A system quit request ends the loop with code 0.
set -euo pipefail
probe=$1
source "$(dirname "$0")/gui_test_lib.sh"

start first "$probe" tallowin://invite/at-launch
first=$started_pid
wait_for_line first "probe: run event ready 0" 60
wait_for_line first 'probe: launch urls ["tallowin://invite/at-launch"]' 1
wait_for_line first "probe: page loaded" 30

mkdir "$work_dir/elsewhere"
status=0
(cd "$work_dir/elsewhere" && timeout 10 "$probe" --flag tallowin://c/w1/c1) \
  2> "$work_dir/second.log" || status=$?
[[ $status -eq 0 ]] || fail "the second launch ended with $status"

wait_for_line first "probe: second instance args=[\"--flag\",\"tallowin://c/w1/c1\"] cwd=$work_dir/elsewhere" 5
wait_for_line first "probe: run event reopen 0" 5
wait_for_line first 'probe: deep link ["tallowin://c/w1/c1"]' 5

status=0
timeout 10 "$probe" --no-links 2> "$work_dir/third.log" || status=$?
[[ $status -eq 0 ]] || fail "the third launch ended with $status"
wait_for_line first 'probe: second instance args=["--no-links"]' 5
[[ $(count_lines first "probe: deep link") -eq 1 ]] || fail "a launch without links sent a deep-link event"
[[ $(count_lines first "probe: run event reopen") -eq 2 ]] || fail "expected one Reopen per launch"

kill -TERM "$first"
wait_for_exit "$first" 10
[[ $exit_status -eq 0 ]] || fail "SIGTERM ended the running instance with $exit_status"
wait_for_line first "probe: run event exit-requested 0" 1
wait_for_line first "probe: run event exit 0" 1
[[ ! -e "$XDG_RUNTIME_DIR/app.tallowin.desktop/instance.sock" ]] || fail "the socket was left behind"
echo "ok"
