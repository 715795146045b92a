#!/usr/bin/env bash
# Screenshots of every window of the program at 96 and 144 DPI (Wine's LogPixels), saved as
# docs/screenshots/NAME-96.png and NAME-144.png. Uses its own Wine prefix beside the build tree's,
# so the tests' prefix keeps its DPI and settings.
#
#   scripts/screenshots.sh            (after the windows tree is configured: scripts/build.sh)
#
# To add a window, add one line to the list below:
#   name | caption of the window | how to open it | how to close it
# "how" is: - | command ID (WM_COMMAND to the main window) | click ID (a button inside the main
# window) | enter ID TEXT (click ID, type TEXT into the input box that opens, OK) | close (the main
# window's close box) | cancel (IDCANCEL to the captured window) | dpi N ID (command ID, then the
# main window moved to a monitor of N DPI) | dpi back (moved back) |
# popup (a blocked Netscape pop-up; switches Netscape blocking on, so it comes last).
# A caption in double quotes keeps its blanks.
# IDs are those of src/ui/ControlIds.h.
set -euo pipefail
source "$(dirname "$0")/fixed-layout.sh" "$@"
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${DAV_BUILD_DIR:-build}/windows
out=$root/docs/screenshots

read -r -d '' windows <<'LIST' || true
main-history        | Tarnbeck Dav Od Aveduze          | command 102  | -
main-protected      | Tarnbeck Dav Od Aveduze          | command 103  | -
main-settings       | Tarnbeck Dav Od Aveduze          | command 104  | -
confirm-hide        | Hide Dav Od Aveduze?             | close        | cancel
confirm-shutdown    | Are You Sure You Want To Exit    | command 105  | cancel
legend              | Icon Legend                      | command 1021 | cancel
about               | About Tarnbeck Dav Od Aveduze    | command 1023 | cancel
input-box           | Enter the Title of a Window to Ignore | click 1202 | cancel
debug               | Debug Info                       | enter 1202 probe! | cancel
alerts              | Alert Settings                   | click 1327   | cancel
advanced-settings   | Advanced Settings                | click 1326   | cancel
ad-filter           | " Ad/Image Removal - Internet Explorer Only" | click 1325 | cancel
main-settings-at-144 | Tarnbeck Dav Od Aveduze         | dpi 144 104  | dpi back
main-history-at-144 | Tarnbeck Dav Od Aveduze          | dpi 144 102  | dpi back
alert-window        | Pop Up Blocked                   | popup        | -
LIST

nice -n 10 cmake --build "$build" -j2 --target DavOdAveduze screenshot_driver
prefix=$root/$build/wineprefix-screenshots
source scripts/display.sh
trap '[[ -n "${DAV_XVFB_PID:-}" ]] && kill "$DAV_XVFB_PID" 2>/dev/null; true' EXIT
scripts/wine-prefix.sh "$prefix"
source scripts/wine-env.sh "$prefix"

# Internet Explorer's helper lists hold the program's own helper in both registry views, as after
# an install, so that the diagnostics dialog shows its lists filled.
helper='HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Browser Helper Objects\{0E29C8D6-A299-409E-BC29-4A53CF631E1F}'
for view in 64 32; do
  timeout 60 wine reg add "$helper" /reg:$view /f >/dev/null 2>&1 || true
done

mkdir -p "$out"
list=$(mktemp)
printf '%s\n' "$windows" >"$list"
winpath() { echo "Z:${1//\//\\}"; }
for dpi in 96 144; do
  timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
  timeout 60 wineserver -k || true
  timeout 60 wineserver -w || true
  # Every question is asked again, and the settings start as on a first run.
  timeout 60 wine reg delete 'HKCU\Software\VB and VBA Program Settings\Tarnbeck Dav Od Aveduze' /f >/dev/null 2>&1 || true
  timeout 300 wine "$build/tools/screenshots/screenshot_driver.exe" \
    "$(winpath "$root/$build/src/DavOdAveduze.exe")" "$(winpath "$out")" "$(winpath "$list")" $dpi || status=$?
  for bmp in "$out"/*-$dpi.bmp; do
    [[ -f $bmp ]] || continue
    convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  done
done
rm -f "$list"
timeout 60 wineserver -k || true
timeout 60 wineserver -w || true
ls -1 "$out"
exit ${status:-0}
