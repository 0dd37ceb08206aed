#!/usr/bin/env bash
# A running instance that does not answer makes a later launch fail (not exit 0) with a log
# line; after that instance is killed, the socket it left is replaced and the next launch becomes
# the running instance.
set -euo pipefail
probe=$1
source "$(dirname "$0")/gui_test_lib.sh"

start first "$probe"
first=$started_pid
wait_for_line first "probe: run event ready 0" 60
kill -STOP "$first"

status=0
timeout 10 "$probe" tallowin://c/w1/c1 2> "$work_dir/second.log" || status=$?
[[ $status -ne 0 && $status -ne 124 ]] || fail "the hand-over to a stopped instance ended with $status"
wait_for_line second "[tallowin] another instance is running but did not take this launch: no acknowledgement within 2000 ms" 1

kill -KILL "$first"
wait_for_exit "$first" 10
[[ -S "$XDG_RUNTIME_DIR/app.tallowin.desktop/instance.sock" ]] || fail "expected the killed instance's socket to stay"

start third "$probe"
third=$started_pid
wait_for_line third "probe: run event ready 0" 60
status=0
timeout 10 "$probe" again 2> "$work_dir/fourth.log" || status=$?
[[ $status -eq 0 ]] || fail "the launch after the recovery ended with $status"
wait_for_line third 'probe: second instance args=["again"]' 5

kill -TERM "$third"
wait_for_exit "$third" 10
echo "ok"
