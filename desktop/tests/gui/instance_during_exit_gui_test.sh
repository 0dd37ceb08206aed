#!/usr/bin/env bash
# A launch while the running instance is ending is never lost. The first run's end waits for a
# keychain call held open (gnome-keyring is stopped under its read of the stored session); a
# launch with a link meanwhile neither hands itself to the ending run nor gives up: it becomes
# the next running instance once the first has ended, and its link reaches the page.
#
#   instance_during_exit_gui_test.sh TALLOWIN CLOSE_TOOL
set -euo pipefail
tallowin=$1
close_tool=$2
source "$(dirname "$0")/gui_test_lib.sh"
export TALLOWIN_NO_OPEN=1 TALLOWIN_NO_NOTIFY=1
link=tallowin://c/ws_demo/c_design

start_keyring
keyring=$started_pid
kill -STOP "$keyring"

start first "$tallowin"
first=$started_pid
wait_for_line first "[tallowin] starting; account=" 60
# Without a tray host, closing the window quits; the end then waits for the keychain's read.
"$close_tool" Tallowin 60 || fail "closing the first run's window did not take it off the screen"
kill -0 "$first" 2>/dev/null || fail "the first run ended before its keychain call was done"

start second "$tallowin" "$link"
second=$started_pid
wait_for_exit "$first" 30
[[ $exit_status -eq 0 ]] || fail "the first run ended with $exit_status"
kill -0 "$second" 2>/dev/null || fail "the launch during the first run's end gave up"
wait_for_line second "[tallowin] starting; account=" 60
[[ $(count_lines second "did not take this launch") -eq 0 ]] ||
  fail "the launch during the first run's end was refused"
kill -CONT "$keyring"
wait_for_line second "deeplink delivered $link" 60

kill -TERM "$second"
wait_for_exit "$second" 30
[[ $exit_status -eq 0 ]] || fail "the second run ended with $exit_status"
echo "ok"
