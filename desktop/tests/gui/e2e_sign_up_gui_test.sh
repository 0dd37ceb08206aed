#!/usr/bin/env bash
# Sign-up in the executable against the stand-in chat server with registration open, typed into
# the window the way a person does (pointer and keys from the X server): signed out, the page
# shows the sign-up wizard; its three steps (the workspace, the account, the first agent) create
# the workspace, and the session lands in the Secret Service under the server's account and
# belongs to the new person; a restart is signed in again from the keychain alone.
#
#   e2e_sign_up_gui_test.sh TALLOWIN DEVSERVER_MAIN DEVSERVER_HELPER TYPE_KEYS SCREENSHOT_TOOL
#                           WEB_DIST SCREENSHOT_DIR
set -euo pipefail
tallowin=$1
devserver_main=$2
devserver_helper=$3
type_keys=$4
screenshot=$5
web_dist=$6
pictures=$7
browser_helper="$(dirname "$0")/e2e_sign_up.mjs"
source "$(dirname "$0")/gui_test_lib.sh"
source "$(dirname "$0")/e2e_lib.sh"
export TALLOWIN_NO_OPEN=1 TALLOWIN_NO_NOTIFY=1
email=grace@desk.test
mkdir -p "$pictures"
ask_for_reduced_motion

start_keyring
# The static site lets Chromium walk the same wizard to learn where its fields lie.
start_server --registration-open --static "$web_dist"
! keychain_lookup > /dev/null 2>&1 || fail "the keychain held a session before the first run"
layout=$(node "$browser_helper" layout "$server_origin") || fail "the wizard's layout could not be read"
at() { layout_point "$1" "$layout"; }

clear_requests
TALLOWIN_SERVER=$server_origin start_stamped first "$tallowin"
first=$started_pid
wait_for_line first "[tallowin] ready ms=" 60
wait_for_request 60 '$2 == "GET" && $3 == "/api/me" && $4 == 401'
wait_for_request 60 '$2 == "GET" && $3 == "/api/auth/config" && $4 == 200'
"$screenshot" Tallowin "$pictures/sign-up-workspace.png" 30 ||
  fail "the window did not show the sign-up wizard (see $pictures/sign-up-workspace.png)"

# The workspace's field has the keyboard from the start, so the click on it changes nothing to
# see; the typed name shows that the keys arrived. Within a step Tab moves from field to field;
# the account step's first field takes the keyboard by itself once the step is shown.
"$type_keys" Tallowin 60 "click:$(at workspace)" "text:Desk Team" changed key:Return changed \
  "text:Grace Hopper" key:Tab text:grace_h key:Tab "text:$email" key:Tab text:grace-desk-password \
  changed || fail "typing the workspace and the account failed"
"$screenshot" Tallowin "$pictures/sign-up-account.png" 30 || fail "the account step could not be captured"
signup_ms=$(now_ms)
"$type_keys" Tallowin 30 key:Return || fail "sending the account failed"
wait_for_request 60 "\$1 >= $signup_ms && \$2 == \"POST\" && \$3 == \"/api/auth/signup\""
read -r _ _ _ signup_status _ <<< "$request"
[[ $signup_status == 200 ]] || fail "the sign-up was answered $signup_status"
server_call bodies POST /api/auth/signup > "$work_dir/signup-bodies.txt"
grep -qF '"session":"token"' "$work_dir/signup-bodies.txt" ||
  fail "the sign-up did not ask for a session token: $(cat "$work_dir/signup-bodies.txt")"
grep -qF '"workspaceName":"Desk Team"' "$work_dir/signup-bodies.txt" ||
  fail "the sign-up did not carry the typed workspace: $(cat "$work_dir/signup-bodies.txt")"

# Nothing has the keyboard once the account step is gone, so End scrolls the page to its end.
"$type_keys" Tallowin 60 settle key:End changed "click:$(at key)" changed \
  text:sk-ant-desk-0123456789 changed || fail "typing the first agent failed"
"$screenshot" Tallowin "$pictures/sign-up-agent.png" 30 || fail "the agent step could not be captured"
"$type_keys" Tallowin 30 key:Return || fail "sending the first agent failed"
wait_for_request 60 '$2 == "POST" && $3 == "/api/agents/install-hermes" && $4 == 201 && $5 == "bearer"'
wait_for_request 60 "\$1 >= $signup_ms && \$3 == \"/api/me\" && \$5 == \"bearer\" && \$4 == 200"

deadline=$((SECONDS + 30))
until keychain_lookup > "$work_dir/stored-session" 2>/dev/null && [[ -s "$work_dir/stored-session" ]]; do
  ((SECONDS < deadline)) || fail "no session reached the Secret Service within 30s"
  sleep 0.2
done
owner=$(server_call whoami < "$work_dir/stored-session") ||
  fail "the stored session is not one the server accepts"
[[ $owner == "$email" ]] || fail "the stored session belongs to $owner"
rm -f "$work_dir/stored-session"
stop_app "$first"

clear_requests
TALLOWIN_SERVER=$server_origin start_stamped again "$tallowin"
again=$started_pid
wait_for_line again "[tallowin] ready ms=" 60
wait_for_request 60 "$authenticated"
read -r _ _ _ _ credential _ <<< "$request"
[[ $credential == bearer ]] || fail "after the restart the first session came as $credential"
wait_for_request 60 '$3 == "/api/me" && $5 == "bearer" && $4 == 200'
wait_for_request 60 "$conversation_messages"' && $4 == 200 && $5 == "bearer"'
"$screenshot" Tallowin "$pictures/signed-up.png" 30 ||
  fail "the window did not show the signed-in page (see $pictures/signed-up.png)"
[[ -z $(request_log | awk -F'\t' '$3 == "/api/auth/login" || $3 == "/api/auth/signup"') ]] ||
  fail "the restart signed in again instead of using the keychain"
stop_app "$again"
echo "ok"
