#!/usr/bin/env bash
# Password sign-in in the executable against the stand-in chat server, typed into the sign-in
# page the way a person does (keys from the X server): the session lands in the Secret Service
# under the server's account and belongs to the person who signed in; a restart is signed in
# again from the keychain alone, without another sign-in.
#
#   e2e_sign_in_gui_test.sh TALLOWIN DEVSERVER_MAIN DEVSERVER_HELPER TYPE_KEYS SCREENSHOT_TOOL OUT.png
set -euo pipefail
tallowin=$1
devserver_main=$2
devserver_helper=$3
type_keys=$4
screenshot=$5
picture=$6
source "$(dirname "$0")/gui_test_lib.sh"
source "$(dirname "$0")/e2e_lib.sh"
export TALLOWIN_NO_OPEN=1 TALLOWIN_NO_NOTIFY=1
ask_for_reduced_motion

start_keyring
start_server
! keychain_lookup > /dev/null 2>&1 || fail "the keychain held a session before the first run"

TALLOWIN_SERVER=$server_origin start_stamped first "$tallowin"
first=$started_pid
wait_for_line first "[tallowin] ready ms=" 60
# Signed out: the page asked who is signed in, was told nobody, and read how to sign in.
wait_for_request 30 '$2 == "GET" && $3 == "/api/me" && $4 == 401'
wait_for_request 30 '$2 == "GET" && $3 == "/api/auth/config" && $4 == 200'

# A click on the page's empty top left corner gives it the keyboard, once the form is drawn and
# the window has settled; the e-mail field is the first control of the sign-in form (Tab shows
# its focus), the password the second, and Return submits.
"$type_keys" Tallowin 30 click:4,4 key:Tab changed text:ben@example.com key:Tab \
  text:demo-password key:Return || fail "typing into the window failed"
wait_for_request 30 '$2 == "POST" && $3 == "/api/auth/login"'
read -r _ _ _ login_status _ <<< "$request"
[[ $login_status == 200 ]] || fail "the sign-in was answered $login_status"
login_ms=${request%%$'\t'*}
wait_for_request 30 "\$1 >= $login_ms && \$3 == \"/api/me\" && \$5 == \"bearer\" && \$4 == 200"

deadline=$((SECONDS + 15))
until keychain_lookup > "$work_dir/stored-session" 2>/dev/null && [[ -s "$work_dir/stored-session" ]]; do
  ((SECONDS < deadline)) || fail "no session reached the Secret Service within 15s"
  sleep 0.2
done
owner=$(server_call whoami < "$work_dir/stored-session") ||
  fail "the stored session is not one the server accepts"
[[ $owner == ben@example.com ]] || fail "the stored session belongs to $owner"
rm -f "$work_dir/stored-session"
stop_app "$first"

clear_requests
TALLOWIN_SERVER=$server_origin start_stamped again "$tallowin"
again=$started_pid
wait_for_line again "[tallowin] ready ms=" 60
wait_for_request 30 "$authenticated"
read -r _ method path _ credential _ <<< "$request"
[[ $credential == bearer ]] || fail "after the restart the first session came as $credential"
wait_for_request 30 '$3 == "/api/me" && $5 == "bearer" && $4 == 200'
mkdir -p "$(dirname "$picture")"
"$screenshot" Tallowin "$picture" 30 || fail "the window did not show the signed-in page (see $picture)"
[[ -z $(request_log | awk -F'\t' '$3 == "/api/auth/login"') ]] ||
  fail "the restart signed in again instead of using the keychain"
stop_app "$again"
echo "ok"
