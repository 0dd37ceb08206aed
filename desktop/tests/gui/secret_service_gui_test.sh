#!/usr/bin/env bash
# The Secret Service keychain on real buses: first on a bus where nothing provides the Secret
# Service (and none can be started on demand), then with gnome-keyring unlocked on the session's
# bus, its login collection created afresh in the session's data directory, and last with that
# collection locked, its unlock prompt (the keyring's own, on the session's display) dismissed
# or answered with TYPE_KEYS.
#
#   secret_service_gui_test.sh TESTS TYPE_KEYS
set -euo pipefail
tests=$1
type_keys=$2
source "$(dirname "$0")/gui_test_lib.sh"

cat > "$work_dir/bare-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$work_dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
timeout 60 dbus-run-session --config-file="$work_dir/bare-bus.conf" -- \
  "$tests" --gtest_filter='SecretServiceAbsentTest.*' ||
  fail "the tests without a Secret Service failed"

start_keyring
# A locked collection would prompt, and nobody answers prompts here: bounded by the timeout.
timeout 60 "$tests" --gtest_filter='SecretServiceKeychainTest.*' || fail "the keychain tests failed"
TALLOWIN_TYPE_KEYS=$type_keys SECRET_SERVICE_PASSWORD=testpassword \
  timeout 240 "$tests" --gtest_filter='GnomeKeyring/SecretServiceLockedTest.*' ||
  fail "the tests with the collection locked failed"
echo "ok"
