#!/usr/bin/env bash
# A sign-out in the window while the keychain holds up the sign-in's store, through the page's
# own calls: Ben signs in with gnome-keyring stopped under the shell, so the store of his session
# waits; he signs out right away from the account menu and the application quits. The sign-out
# must reach the shell at once, not behind the waiting store: whatever the stopped keyring makes
# of that store once it goes on (here the worst, it completes), the next start is signed out and
# the keychain holds no session.
#
#   e2e_sign_out_gui_test.sh TALLOWIN DEVSERVER_MAIN DEVSERVER_HELPER TYPE_KEYS WEB_DIST
set -euo pipefail
tallowin=$1
devserver_main=$2
devserver_helper=$3
type_keys=$4
web_dist=$5
browser_helper="$(dirname "$0")/e2e_sign_out.mjs"
source "$(dirname "$0")/gui_test_lib.sh"
source "$(dirname "$0")/e2e_lib.sh"
export TALLOWIN_NO_OPEN=1 TALLOWIN_NO_NOTIFY=1
ask_for_reduced_motion

start_keyring
keyring=$started_pid
start_server --static "$web_dist"
layout=$(node "$browser_helper" layout "$server_origin") || fail "the page's layout could not be read"
menu_at=$(layout_point menu "$layout")
sign_out_at=$(layout_point sign-out "$layout")

clear_requests
TALLOWIN_SERVER=$server_origin start_stamped first "$tallowin"
first=$started_pid
wait_for_line first "[tallowin] ready ms=" 60
wait_for_request 30 '$2 == "GET" && $3 == "/api/me" && $4 == 401'
wait_for_request 30 '$2 == "GET" && $3 == "/api/auth/config" && $4 == 200'

# From now on every keychain call of the shell waits for the stopped keyring.
kill -STOP "$keyring"
# A click on the page's empty top left corner gives it the keyboard, once the form is drawn and
# the window has settled; the e-mail field is the first control of the form (Tab shows its
# focus), the password the second, and Return submits.
"$type_keys" Tallowin 30 click:4,4 key:Tab changed text:ben@example.com key:Tab \
  text:demo-password key:Return || fail "typing into the window failed"
wait_for_request 30 '$2 == "POST" && $3 == "/api/auth/login" && $4 == 200'
login_ms=${request%%$'\t'*}
wait_for_request 30 "\$1 >= $login_ms && \$2 == \"GET\" && \$3 ~ /^\\/api\\/conversations\\/[^\\/]+\\/messages\$/ && \$5 == \"bearer\""

"$type_keys" Tallowin 30 "click:$menu_at" changed "click:$sign_out_at" ||
  fail "signing out in the window failed"
wait_for_request 30 "\$1 >= $login_ms && \$2 == \"POST\" && \$3 == \"/api/auth/logout\""
stop_app "$first"

kill -CONT "$keyring"
# The worst the resumed keyring can make of the ended run's store: it completes.
server_call login ben@example.com demo-password | keychain_store || fail "the session could not be put in the keychain"

clear_requests
TALLOWIN_SERVER=$server_origin start_stamped next "$tallowin"
next=$started_pid
wait_for_line next "[tallowin] ready ms=" 60
wait_for_request 30 '$2 == "GET" && $3 == "/api/me"'
read -r _ _ _ me_status me_credential _ <<< "$request"
[[ $me_status == 401 && $me_credential == none ]] ||
  fail "the start after the sign-out asked who is signed in with $me_credential and was answered $me_status"
! keychain_lookup > /dev/null 2>&1 || fail "the keychain still holds a session after the sign-out"
stop_app "$next"
echo "ok"
