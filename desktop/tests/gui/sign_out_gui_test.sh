#!/usr/bin/env bash
# A sign-out holds however the process ends, with gnome-keyring on the session's bus: the
# daemon is stopped while the shell stores a session, so the store times out and the sign-out
# after it waits behind it.
# - When the daemon goes on while the end waits, the loop's end lets the sign-out reach it.
# - When the process ends first, the store may still complete once the daemon goes on (here it
#   is made to, the worst case): the next start is signed out all the same.
#
#   sign_out_gui_test.sh SIGN_OUT_PROBE
set -euo pipefail
probe=$1
source "$(dirname "$0")/gui_test_lib.sh"
account=session@http://127.0.0.1:8787
data_dir="$work_dir/data"

keychain_put() {
  printf '%s' "$1" | timeout 10 secret-tool store --label="Tallowin session" \
    xdg:schema app.tallowin.desktop.Session service app.tallowin.desktop account "$account"
}
keychain_holds() {
  timeout 10 secret-tool lookup service app.tallowin.desktop account "$account" || true
}

start_keyring
keyring=$started_pid

keychain_put token-0
timeout 60 "$probe" sign-out "$data_dir" "$keyring" resumes 2> "$work_dir/resumes.log" ||
  fail "the probe failed"
wait_for_line resumes "probe: the end waits for the keychain" 1
wait_for_line resumes "probe: keychain done" 1
[[ -z $(keychain_holds) ]] || fail "the keychain still holds a session after the sign-out: $(keychain_holds)"

keychain_put token-0
timeout 60 "$probe" sign-out "$data_dir" "$keyring" stays-stopped 2> "$work_dir/ended.log" ||
  fail "the probe failed"
wait_for_line ended "probe: the end waits for the keychain" 1
wait_for_line ended "probe: keychain still busy" 1
kill -CONT "$keyring"
# Whatever the daemon makes of the ended process's store, the worst is that it completes.
sleep 1
keychain_put token-1
timeout 60 "$probe" start "$data_dir" 2> "$work_dir/start.log" || fail "the probe failed"
wait_for_line start "probe: no session" 1
[[ -z $(keychain_holds) ]] || fail "the start left the session signed out of in the keychain"
echo "ok"
