#!/usr/bin/env bash
# A connector's OAuth in the executable against the stand-in chat server, which also plays the
# provider: Ada, signed in from the keychain, clicks "Connect OAuth". The provider's address
# goes to the default browser through the shell, and the window never requests it: a sign-in
# binds its redirect to the browser that began it, and the address is good for one use only.
# (The stand-in's address is plain http, so the shell refuses to open it; that it was asked to
# is what the test sees.)
#
#   e2e_connector_gui_test.sh TALLOWIN DEVSERVER_MAIN DEVSERVER_HELPER TYPE_KEYS WEB_DIST
set -euo pipefail
tallowin=$1
devserver_main=$2
devserver_helper=$3
type_keys=$4
web_dist=$5
browser_helper="$(dirname "$0")/e2e_connector.mjs"
source "$(dirname "$0")/gui_test_lib.sh"
source "$(dirname "$0")/e2e_lib.sh"
export TALLOWIN_NO_OPEN=1 TALLOWIN_NO_NOTIFY=1
name="Desktop OAuth check $RANDOM"

start_keyring
start_server --static "$web_dist"
connector=$(node "$browser_helper" prepare "$server_origin" "$name") ||
  fail "the connector could not be prepared"
layout=$(node "$browser_helper" layout "$server_origin" "$name") ||
  fail "the connectors tab's layout could not be read"
at() { layout_point "$1" "$layout"; }

keychain_sign_in

start_signed_in_app "$tallowin"

# "Show more" opens the rest of the sidebar. The automation page's code loads on its first visit;
# once it shows, its first tab asks for the workflows, and the Connectors tab for the connectors.
# Each click waits for the window to settle first.
automation_ms=$(now_ms)
"$type_keys" Tallowin 60 "click:$(at more)" changed "click:$(at automation)" ||
  fail "opening the automation page failed"
wait_for_request 30 "$(fetched_since "$automation_ms" /api/workflows)"
connectors_ms=$(now_ms)
"$type_keys" Tallowin 30 "click:$(at connectors)" || fail "opening the connectors tab failed"
wait_for_request 30 "$(fetched_since "$connectors_ms" /api/connectors)"
connect_ms=$(now_ms)
"$type_keys" Tallowin 30 "click:$(at connect)" || fail "clicking Connect OAuth failed"
wait_for_request 30 "\$2 == \"POST\" && \$3 == \"/api/connectors/$connector/oauth/start\" && \$4 == 200"
wait_for_line app "external link refused" 30
# The page reports the refused opening once the shell's answer reached it: by then it has done
# all it does with the provider's address.
wait_for_request 30 "\$1 >= $connect_ms && \$2 == \"POST\" && \$3 == \"/api/telemetry/crash\""

[[ -z $(request_log | awk -F'\t' '$3 == "/api/connectors/oauth/authorize"') ]] ||
  fail "the window requested the provider's address itself"
! grep -qF "navigation blocked" "$work_dir/app.log" || fail "the page left for the provider in the window"
stop_app "$app"
echo "ok"
