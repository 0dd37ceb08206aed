#!/usr/bin/env bash
# The page's localStorage survives a restart: the exit destroys the view before the loop ends,
# so WebKit writes the storage out.
set -euo pipefail
probe=$1
source "$(dirname "$0")/gui_test_lib.sh"

start store env PROBE_STORE=kept-across-runs "$probe"
wait_for_exit "$started_pid" 60
[[ $exit_status -eq 0 ]] || fail "the storing run ended with $exit_status"
wait_for_line store "probe: store done" 1
wait_for_line store "probe: run event exit 0" 1

start read env PROBE_READ=1 "$probe"
wait_for_exit "$started_pid" 60
[[ $exit_status -eq 0 ]] || fail "the reading run ended with $exit_status"
wait_for_line read "probe: stored kept-across-runs" 1
echo "ok"
