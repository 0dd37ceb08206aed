#!/usr/bin/env bash
# An update's restart: the process starts its executable again, without the links it was
# launched with (they were delivered the first time) and without the variables it set for
# itself (the restarted process would take them as the user's own). The process looks for the
# GPU in an empty directory, so it sets its painting variables on any machine.
set -euo pipefail
probe=$1
source "$(dirname "$0")/gui_test_lib.sh"
link=tallowin://c/ws_demo/c_design
mkdir "$work_dir/no-gpu"

env -u GDK_GL -u WEBKIT_DISABLE_DMABUF_RENDERER PROBE_RESTART="$work_dir/restarted" \
  PROBE_DRM_DEVICES="$work_dir/no-gpu" "$probe" "$link" 2> "$work_dir/probe.log" &
started_pids+=("$!")
app=$!
wait_for_line probe "probe: restarting" 60
deadline=$((SECONDS + 60))
until (($(count_lines probe "probe: page loaded") >= 2)); do
  ((SECONDS < deadline)) || fail "the restarted process loaded no page within 60s"
  sleep 0.1
done
kill -0 "$app" 2>/dev/null || fail "the restart ended the process"

mapfile -t launches < <(grep -F "probe: launch urls" "$work_dir/probe.log")
[[ ${#launches[@]} -eq 2 ]] || fail "expected two starts, saw ${#launches[@]}"
[[ ${launches[0]} == *"probe: launch urls [\"$link\"]" ]] || fail "the first start had ${launches[0]}"
[[ ${launches[1]} == *"probe: launch urls []" ]] ||
  fail "the restart was given the first launch's links again: ${launches[1]}"
# Both starts ran with the variables set, the first having set them itself; neither inherited
# them.
for painting in GDK_GL=disable WEBKIT_DISABLE_DMABUF_RENDERER=1; do
  [[ $(count_lines probe "probe: running with $painting") -eq 2 ]] ||
    fail "a start did not run with $painting:
$(grep -F "probe: running with" "$work_dir/probe.log")"
done
[[ $(count_lines probe "probe: inherited") -eq 4 && $(count_lines probe "=<unset>") -eq 4 ]] ||
  fail "the restarted process inherited variables the first one set for itself:
$(grep -F "probe: inherited" "$work_dir/probe.log")"

kill -TERM "$app"
wait_for_exit "$app" 15
[[ $exit_status -eq 0 ]] || fail "the restarted process ended with $exit_status"
echo "ok"
