#!/usr/bin/env bash
# A server address the shell refuses (plain http) is no reason not to start: the run logs that
# no server is configured, shows its window and ends cleanly on SIGTERM.
#
#   unconfigured_server_gui_test.sh TALLOWIN SCREENSHOT_TOOL OUT.png
set -euo pipefail
tallowin=$1
screenshot=$2
picture=$3
source "$(dirname "$0")/gui_test_lib.sh"
export TALLOWIN_NO_OPEN=1 TALLOWIN_NO_NOTIFY=1

TALLOWIN_SERVER=http://example.com start refused "$tallowin"
wait_for_line refused "[tallowin] starting; account=<no server configured>" 60
mkdir -p "$(dirname "$picture")"
"$screenshot" Tallowin "$picture" 30 || fail "the window did not show the page (see $picture)"
kill -TERM "$started_pid"
wait_for_exit "$started_pid" 10
[[ $exit_status -eq 0 ]] || fail "SIGTERM ended the run with $exit_status"
echo "ok"
