#!/usr/bin/env bash
# Creates the Wine prefix once: boots it, installs Wine's own fonts where this Wine looks for them,
# and makes every program of the prefix open inside one virtual desktop (no window manager needed).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh" "$1"
[[ -f "$WINEPREFIX/.dav-ready" ]] && exit 0

mkdir -p "$WINEPREFIX"
exec 9>"$WINEPREFIX.lock"
flock 9
[[ -f "$WINEPREFIX/.dav-ready" ]] && exit 0

echo "Preparing the Wine prefix $WINEPREFIX"
timeout 300 wineboot -i >/dev/null 2>&1
timeout 60 wineserver -w
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp -n /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
timeout 60 wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
timeout 60 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
timeout 60 wineserver -w
touch "$WINEPREFIX/.dav-ready"
