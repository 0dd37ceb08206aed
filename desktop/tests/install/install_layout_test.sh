#!/usr/bin/env bash
# Installs this build into throwaway prefixes and packs its release archive, and checks what
# lands where: the application directory, the command, desktop entries and icons outside it,
# and an archive that holds exactly the application directory under `tallowin/`, the same
# bytes on every packing.
#
#   install_layout_test.sh CMAKE BUILD_DIR SOURCE_DIR RELEASE_SCRIPT APP_DIR
set -euo pipefail
cmake=$1
build=$2
source_dir=$3
release_script=$4
app_dir=$5

app_id=app.tallowin.desktop
icon_sides=(32 48 64 128 256 512)
work=$(mktemp -d "${TMPDIR:-/tmp}/tallowin-install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

command -v desktop-file-validate >/dev/null || {
  echo "FAIL: desktop-file-validate is missing (Debian package desktop-file-utils)" >&2
  exit 1
}

# png_side FILE: the width and height of a PNG image, as "WxH".
png_side() {
  local bytes
  read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

# check_entry FILE EXEC_LINE: a valid desktop entry for the application's links.
check_entry() {
  local entry=$1 exec_line=$2
  [[ -f "$entry" ]] || { fail "no desktop entry $entry"; return; }
  desktop-file-validate "$entry" >&2 || fail "$entry does not validate"
  grep -qxF -- "$exec_line" "$entry" || fail "$entry lacks the line $exec_line"
  grep -qxF "Icon=$app_id" "$entry" || fail "$entry names another icon"
  grep -qxF "MimeType=x-scheme-handler/tallowin;" "$entry" || fail "$entry handles no tallowin links"
}

# check_layout ROOT EXEC_LINE: what an install put under ROOT (its prefix, or DESTDIR followed
# by the prefix); EXEC_LINE is the Exec line that the desktop entry outside must carry.
check_layout() {
  local root=$1 exec_line=$2
  local app="$root/$app_dir"
  [[ -f "$app/tallowin" && -x "$app/tallowin" ]] || fail "no executable $app/tallowin"

  local command="$root/bin/tallowin"
  if [[ ! -L "$command" ]]; then
    fail "$command is not a symbolic link"
  else
    [[ "$(readlink "$command")" == "../$app_dir/tallowin" ]] ||
      fail "$command links to $(readlink "$command"), not ../$app_dir/tallowin"
    [[ "$(realpath -e "$command")" == "$(realpath -e "$app/tallowin")" ]] ||
      fail "$command does not resolve to the application directory's executable"
  fi

  check_entry "$app/share/applications/$app_id.desktop" 'Exec=tallowin %u'
  check_entry "$root/share/applications/$app_id.desktop" "$exec_line"

  local side icon outside
  for side in "${icon_sides[@]}"; do
    icon="share/icons/hicolor/${side}x${side}/apps/$app_id.png"
    if [[ ! -f "$app/$icon" ]]; then
      fail "no icon $app/$icon"
      continue
    fi
    [[ "$(png_side "$app/$icon")" == "${side}x${side}" ]] ||
      fail "$app/$icon is $(png_side "$app/$icon"), not ${side}x${side}"
    outside="$root/$icon"
    if [[ ! -L "$outside" || "$(readlink "$outside")" == /* ]]; then
      fail "$outside is not a relative link"
    elif [[ "$(realpath -e "$outside")" != "$(realpath -e "$app/$icon")" ]]; then
      fail "$outside does not resolve to $app/$icon"
    fi
  done
}

# A prefix with a space and a '$', which the Exec key escapes (a backslash, itself escaped).
prefix="$work/install root/with\$dollar"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
check_layout "$prefix" "Exec=\"$work/install root/with\\\\\$dollar/bin/tallowin\" %u"

# A staged install: the files under DESTDIR, the entry naming the final place.
DESTDIR="$work/stage" "$cmake" --install "$build" --prefix /opt/tallowin-test >/dev/null
check_layout "$work/stage/opt/tallowin-test" 'Exec="/opt/tallowin-test/bin/tallowin" %u'

# pack NAME [ENV...]: the release archive packed into $work/NAME, with ENV in the environment.
pack() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  env "$@" "$cmake" "-DTALLOWIN_BUILD_DIR=$build" "-DTALLOWIN_SOURCE_DIR=$source_dir" \
    "-DTALLOWIN_APP_DIR=$app_dir" "-DTALLOWIN_ARCHIVE=$work/$name/tallowin.tar.gz" \
    -P "$release_script" >/dev/null
  echo "$work/$name/tallowin.tar.gz"
}

epoch=1700000000
first=$(pack first SOURCE_DATE_EPOCH=$epoch)
# A stricter umask and a later time of packing must change nothing.
sleep 1
second=$(umask 077 && pack second SOURCE_DATE_EPOCH=$epoch)
cmp -s "$first" "$second" || fail "two packings of the same build differ"

# gzip keeps no file name (flag byte 0) and no time (bytes 4 to 7).
read -r -a header < <(od -An -tu1 -N8 "$first")
[[ "${header[3]} ${header[4]} ${header[5]} ${header[6]} ${header[7]}" == "0 0 0 0 0" ]] ||
  fail "the gzip header carries a name or a time: ${header[*]}"

members=$(tar -tzf "$first")
while IFS= read -r member; do
  [[ "$member" == tallowin/* ]] || fail "member $member lies outside tallowin/"
  [[ "/$member/" != */../* ]] || fail "member $member climbs with .."
done <<<"$members"
[[ "$(sed 's|/$||' <<<"$members" | sort)" == "$(cd "$prefix/$(dirname "$app_dir")" && find tallowin | sort)" ]] ||
  fail "the archive does not hold exactly the application directory"

while read -r mode owner _ date time name; do
  [[ "$owner" == 0/0 ]] || fail "member $name belongs to $owner"
  [[ "$(date -u -d "$date $time" +%s)" == "$epoch" ]] || fail "member $name has the time $date $time"
  case "$name" in
    tallowin/tallowin) [[ "$mode" == -rwxr-xr-x ]] || fail "the executable's mode is $mode" ;;
    */) [[ "$mode" == drwxr-xr-x ]] || fail "directory $name has the mode $mode" ;;
    *) [[ "$mode" == -rw-r--r-- ]] || fail "file $name has the mode $mode" ;;
  esac
done < <(TZ=UTC tar -tvzf "$first" --numeric-owner --full-time)

mkdir "$work/unpacked"
tar -xzf "$first" -C "$work/unpacked"
[[ -f "$work/unpacked/tallowin/tallowin" && -x "$work/unpacked/tallowin/tallowin" ]] ||
  fail "the unpacked archive holds no executable tallowin/tallowin"

# Without SOURCE_DATE_EPOCH, a checkout's members carry the last commit's time.
if commit_time=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null); then
  from_commit=$(pack from-commit -u SOURCE_DATE_EPOCH)
  read -r _ _ _ date time _ < <(TZ=UTC tar -tvzf "$from_commit" --numeric-owner --full-time)
  [[ "$(date -u -d "$date $time" +%s)" == "$commit_time" ]] ||
    fail "without SOURCE_DATE_EPOCH the members have the time $date $time"
fi

if ((failures > 0)); then
  exit 1
fi
echo "ok"
