#!/usr/bin/env bash
# The audit export in the executable against the stand-in chat server: Ada, signed in from the
# keychain, opens the platform page's Access tab with the mouse and exports the audit log. The
# page fetches it with her session and saves it as a download of its own data, which the shell
# puts in the downloads folder; nothing is refused or sent to the browser on the way.
#
#   e2e_audit_export_gui_test.sh TALLOWIN DEVSERVER_MAIN DEVSERVER_HELPER TYPE_KEYS SCREENSHOT_TOOL
#                                WEB_DIST SCREENSHOT_DIR
set -euo pipefail
tallowin=$1
devserver_main=$2
devserver_helper=$3
type_keys=$4
screenshot=$5
web_dist=$6
pictures=$7
browser_helper="$(dirname "$0")/e2e_platform.mjs"
source "$(dirname "$0")/gui_test_lib.sh"
source "$(dirname "$0")/e2e_lib.sh"
export TALLOWIN_NO_OPEN=1 TALLOWIN_NO_NOTIFY=1
account="Desktop export check $RANDOM"
mkdir -p "$pictures"
downloads=$(xdg-user-dir DOWNLOAD 2>/dev/null || echo "$HOME/Downloads")
[[ -z $(ls -A "$downloads" 2>/dev/null) ]] || fail "the downloads folder was not empty at the start"

start_keyring
start_server --static "$web_dist"
node "$browser_helper" prepare "$server_origin" "$account" || fail "the audit event could not be prepared"
layout=$(node "$browser_helper" layout "$server_origin") || fail "the platform page's layout could not be read"
at() { layout_point "$1" "$layout"; }

keychain_sign_in

start_signed_in_app "$tallowin"

# "Show more" opens the rest of the sidebar. The platform page's code loads on its first visit;
# once it shows, its first tab asks for the decisions, and the Access tab for the enterprise
# settings, under which the export lies. Each click waits for the window to settle first.
platform_ms=$(now_ms)
"$type_keys" Tallowin 60 "click:$(at more)" changed "click:$(at platform)" ||
  fail "opening the platform page failed"
wait_for_request 30 "$(fetched_since "$platform_ms" /api/decisions)"
access_ms=$(now_ms)
"$type_keys" Tallowin 30 "click:$(at access)" || fail "opening the Access tab failed"
wait_for_request 30 "$(fetched_since "$access_ms" /api/enterprise)"
export_ms=$(now_ms)
"$type_keys" Tallowin 30 "click:$(at export)" || fail "clicking the export failed"
wait_for_request 30 "$(fetched_since "$export_ms" /api/enterprise/audit)"

deadline=$((SECONDS + 30))
until saved=$(find "$downloads" -maxdepth 1 -type f -name 'audit-*.csv' | head -n 1) &&
      [[ -n $saved ]] && grep -qF "$account" "$saved"; do
  ((SECONDS < deadline)) ||
    fail "no audit export with the prepared event reached $downloads within 30s: $(ls -A "$downloads")"
  sleep 0.2
done
[[ $(head -n 1 "$saved") == $'time,actor,action,target,detail\r' ]] ||
  fail "the saved file does not begin with the audit header: $(head -c 200 "$saved")"
grep -qF "@ada,service_account.created,$account,workflows.read" "$saved" ||
  fail "the saved file lacks the prepared event: $(cat "$saved")"
[[ $(find "$downloads" -mindepth 1 | wc -l) -eq 1 ]] || fail "more than the export was saved: $(ls -A "$downloads")"
"$screenshot" Tallowin "$pictures/platform-access.png" 30 || fail "the Access tab could not be captured"

for refused in "navigation blocked" "download refused" "new window blocked" "external link"; do
  ! grep -qF "$refused" "$work_dir/app.log" || fail "the shell logged \"$refused\""
done
stop_app "$app"
echo "ok"
