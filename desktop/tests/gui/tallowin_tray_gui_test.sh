#!/usr/bin/env bash
# The executable's tray icon, seen by a tray host: the item registers under its own name with
# the tooltip "Tallowin" and the menu "Open Tallowin"/"Quit" (Korean texts under LANGUAGE=ko);
# closing the window only hides it while the host is there, a left click (Activate) shows it
# again, and "Quit" ends the run with 0 and removes the run marker.
#
#   tallowin_tray_gui_test.sh TALLOWIN TRAY_HOST CLOSE_TOOL SCREENSHOT_TOOL OUT.png
set -euo pipefail
tallowin=$1
tray_host=$2
close_tool=$3
screenshot=$4
picture=$5
source "$(dirname "$0")/gui_test_lib.sh"
marker="$XDG_DATA_HOME/app.tallowin.desktop/crash/running.marker"
export TALLOWIN_NO_OPEN=1 TALLOWIN_NO_NOTIFY=1

# bus_call DEST PATH METHOD ARG...: one method call with gdbus, bounded; its reply on stdout,
# in UTF-8 whatever the session's locale.
bus_call() {
  local dest=$1 path=$2 method=$3
  shift 3
  LC_ALL=C.UTF-8 timeout 10 \
    gdbus call --session --dest "$dest" --object-path "$path" --method "$method" "$@"
}

"$tray_host" > "$work_dir/tray-items.log" 2> "$work_dir/tray-host.log" &
host=$!
started_pids+=("$host")
deadline=$((SECONDS + 10))
until [[ $(bus_call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
             org.kde.StatusNotifierWatcher) == "(true,)" ]]; do
  kill -0 "$host" 2>/dev/null || fail "the tray host ended early"
  ((SECONDS < deadline)) || fail "the tray host did not own its name within 10s"
  sleep 0.1
done

# start_with_tray NAME LANGUAGE: starts the executable under LANGUAGE (in an English locale)
# and waits for its item to register; its pid is left in $app and its bus name in $item.
start_with_tray() {
  local name=$1 language=$2
  LANGUAGE=$language LANG=en_US.UTF-8 start "$name" "$tallowin"
  app=$started_pid
  item="org.kde.StatusNotifierItem-$app-1"
  wait_for_line "$name" "[tallowin] starting; account=" 60
  wait_for_line tray-items "$item" 30
}

# check_tray OPEN QUIT: the tooltip and the menu's two items, in order; the id of QUIT is left
# in $quit_id.
check_tray() {
  local open=$1 quit=$2
  local tooltip layout items
  tooltip=$(bus_call "$item" /StatusNotifierItem org.freedesktop.DBus.Properties.Get \
              org.kde.StatusNotifierItem ToolTip) || fail "the item's ToolTip could not be read"
  [[ $tooltip == "(<('', @a(iiay) [], 'Tallowin', '')>,)" ]] ||
    fail "the tooltip is $tooltip, not titled Tallowin"
  # "--" keeps the depth -1 (every level) from being read as an option.
  layout=$(bus_call "$item" /MenuBar com.canonical.dbusmenu.GetLayout -- 0 -1 "['label']") ||
    fail "the menu's GetLayout call failed"
  items=$(grep -oE "\(([0-9]+), \{'label': <'[^']*'>\}" <<< "$layout" |
            sed -E "s/^\(([0-9]+), \{'label': <'([^']*)'>\}$/\1 \2/") || true
  [[ $(cut -d' ' -f2- <<< "$items") == "$open"$'\n'"$quit" ]] ||
    fail "the menu is not \"$open\" then \"$quit\": $layout"
  quit_id=$(grep -E "^[0-9]+ $quit\$" <<< "$items" | cut -d' ' -f1)
}

# quit_from_tray NAME: clicks the menu's quit item and checks the run ends cleanly.
quit_from_tray() {
  local name=$1
  [[ -e $marker ]] || fail "no run marker while $name runs"
  bus_call "$item" /MenuBar com.canonical.dbusmenu.Event "$quit_id" clicked "<int32 0>" 0 \
    > /dev/null || fail "the menu's Event call failed"
  wait_for_exit "$app" 15
  [[ $exit_status -eq 0 ]] || fail "Quit ended $name with $exit_status"
  [[ ! -e $marker ]] || fail "Quit left the run marker behind"
}

start_with_tray english en_US.UTF-8
check_tray "Open Tallowin" "Quit"
"$close_tool" Tallowin 30 || fail "closing the window did not take it off the screen"
kill -0 "$app" 2>/dev/null || fail "closing the window ended the run while a tray host is there"
bus_call "$item" /StatusNotifierItem org.kde.StatusNotifierItem.Activate 0 0 > /dev/null ||
  fail "the item's Activate call failed"
mkdir -p "$(dirname "$picture")"
"$screenshot" Tallowin "$picture" 30 || fail "Activate did not show the window (see $picture)"
quit_from_tray english

start_with_tray korean ko
check_tray "Tallowin 열기" "종료"
quit_from_tray korean

kill -TERM "$host"
wait_for_exit "$host" 10
[[ $exit_status -eq 0 ]] || fail "the tray host ended with $exit_status"
echo "ok"
