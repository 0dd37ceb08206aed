#!/usr/bin/env bash
# The Secret Service keychain against KeePassXC, which shows a locked database's collection
# empty: one database, made from an XML export with its group exposed to the Secret Service,
# opened with its password on the session's bus. The tests lock it over the bus and dismiss or
# answer its unlock dialog (KeePassXC's own, on the session's display) with TYPE_KEYS.
#
#   keepassxc_gui_test.sh TESTS TYPE_KEYS
set -euo pipefail
tests=$1
type_keys=$2
source "$(dirname "$0")/gui_test_lib.sh"
password=testpassword

# The exposed group is named in the database's custom data by its UUID, which the XML holds
# in base64: sixteen bytes of 0x22.
cat > "$work_dir/database.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<KeePassFile>
  <Meta>
    <DatabaseName>Tallowin test</DatabaseName>
    <CustomData>
      <Item>
        <Key>FDO_SECRETS_EXPOSED_GROUP</Key>
        <Value>{22222222-2222-2222-2222-222222222222}</Value>
      </Item>
    </CustomData>
  </Meta>
  <Root>
    <Group>
      <UUID>EREREREREREREREREREREQ==</UUID>
      <Name>Root</Name>
      <Group>
        <UUID>IiIiIiIiIiIiIiIiIiIiIg==</UUID>
        <Name>Secret Service</Name>
      </Group>
    </Group>
  </Root>
</KeePassFile>
XML
# The Secret Service on, with nothing asked of the person but the unlock; no tray, no update
# check, no other instance or database to talk to.
cat > "$work_dir/keepassxc.ini" <<'INI'
[General]
ConfigVersion=2
SingleInstance=false
RememberLastDatabases=false
OpenPreviousDatabasesOnStartup=false
UpdateCheckMessageShown=true

[GUI]
CheckForUpdates=false
ShowTrayIcon=false

[FdoSecrets]
Enabled=true
ShowNotification=false
ConfirmAccessItem=false
ConfirmDeleteItem=false
UnlockBeforeSearch=false
INI
# The lowest key derivation time KeePassXC takes keeps each unlock quick.
printf '%s\n%s\n' "$password" "$password" |
  timeout 30 keepassxc-cli import --quiet --set-password --decryption-time 100 \
    "$work_dir/database.xml" "$work_dir/database.kdbx" ||
  fail "keepassxc-cli could not make the database"

printf '%s\n' "$password" > "$work_dir/database-password"
start keepassxc bash -c 'exec keepassxc --config "$1" --localconfig "$2" --pw-stdin "$3" < "$4"' \
  keepassxc "$work_dir/keepassxc.ini" "$work_dir/keepassxc-local.ini" "$work_dir/database.kdbx" \
  "$work_dir/database-password"
keepassxc=$started_pid

# Nothing asks for the Secret Service before KeePassXC owns its name, or the bus would start
# gnome-keyring for it.
deadline=$((SECONDS + 30))
until name_has_owner org.freedesktop.secrets; do
  ((SECONDS < deadline)) || fail "KeePassXC did not take the Secret Service's name within 30s"
  sleep 0.1
done
owner=$(timeout 10 gdbus call --session --dest org.freedesktop.DBus \
  --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.GetConnectionUnixProcessID \
  org.freedesktop.secrets)
[[ $owner == "(uint32 $keepassxc,)" ]] || fail "the Secret Service's name is not KeePassXC's: $owner"
default_locked() {
  timeout 10 gdbus call --session --dest org.freedesktop.secrets \
    --object-path /org/freedesktop/secrets/aliases/default \
    --method org.freedesktop.DBus.Properties.Get org.freedesktop.Secret.Collection Locked
}
until [[ $(default_locked 2>/dev/null) == "(<false>,)" ]]; do
  ((SECONDS < deadline)) || fail "KeePassXC did not open the database as the default collection"
  sleep 0.1
done

TALLOWIN_TYPE_KEYS=$type_keys SECRET_SERVICE_PASSWORD=$password \
  timeout 240 "$tests" --gtest_filter='KeePassXC/SecretServiceLockedTest.*' ||
  fail "the tests against KeePassXC failed"
echo "ok"
