#!/usr/bin/env bash
# An error of the setup callback stops the process with a panic that carries its text.
set -euo pipefail
probe=$1
source "$(dirname "$0")/gui_test_lib.sh"

start failing env PROBE_SETUP_FAILS=1 "$probe"
wait_for_exit "$started_pid" 60
[[ $exit_status -ne 0 ]] || fail "a failed setup ended with 0"
wait_for_line failing "probe setup failed on purpose" 1
[[ $(count_lines failing "probe: run event ready") -eq 0 ]] || fail "Ready came after a failed setup"
echo "ok"
