#!/usr/bin/env bash
# End to end under Wine: a Netscape window opened while the allow key (Control) is held becomes
# known to the running program and is never closed; one opened after the key went up is closed.
# Wine forgets a key injected with SendInput as soon as a window is shown, so the key is a real X
# key held with xdotool on the test display. This script writes the settings, starts the program,
# then runs the probe (allow_key_probe.exe), which opens and watches the windows and asks for the
# key to go down and up. Everything runs under a time limit; the key is released, the program
# ended and the settings removed whatever happens.
# Arguments: SCRIPTS_DIR WINEPREFIX PROGRAM_EXE PROBE_EXE
set -uo pipefail
scripts=$1 prefix=$2 program=$3 probe=$4

if [[ -z "${DISPLAY:-}" ]]; then
  echo "FAIL: no DISPLAY; run the tests through scripts/test.sh, which starts Xvfb" >&2
  exit 1
fi
source "$scripts/wine-env.sh" "$prefix"
export DAV_WINE_TIMEOUT=240  # wine-run.sh's hard limit for every Windows program started here

settings_key='HKCU\Software\VB and VBA Program Settings\Tarnbeck Dav Od Aveduze'
work=$(mktemp -d)
program_pid=
probe_pid=
key_down=0

wine_run() { "$scripts/wine-run.sh" "$prefix" "$@"; }

# Ends one process started here in the background: wine-run.sh, which has become its time limit
# (timeout hands the signal on to the Windows program). Politely first, then for sure.
# Background processes are started without the function above, so that $! names that process
# itself and not a subshell around it.
end_process() {
  local pid=$1
  [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null
  timeout 20 tail --pid="$pid" -f /dev/null
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

clean_up() {
  ((key_down)) && timeout 10 xdotool keyup ctrl
  end_process "$probe_pid"
  end_process "$program_pid"
  wine_run reg delete "$settings_key" /f >/dev/null 2>&1
  rm -rf "$work"
  # A program ended by a signal cannot withdraw its COM class object, and Wine would keep offering
  # the dead one to later clients. This test runs alone, so a fresh Wine session is safe here.
  (source "$scripts/wine-env.sh" "$prefix" && timeout 30 wineserver -k; timeout 30 wineserver -w) 2>/dev/null
  return 0
}
trap clean_up EXIT
trap 'exit 1' TERM INT HUP  # ctest's time limit too: the exit trap still releases and ends all

wine_run reg delete "$settings_key" /f >/dev/null 2>&1
wine_run reg add "$settings_key\\Settings" /v chkNetscapeNavigator /t REG_SZ /d 1 /f >/dev/null ||
  { echo "FAIL: could not write the program's settings"; exit 1; }

"$scripts/wine-run.sh" "$prefix" "$program" &
program_pid=$!

mkfifo "$work/probe"
"$scripts/wine-run.sh" "$prefix" "$probe" >"$work/probe" &
probe_pid=$!
exec 3<"$work/probe"

verdict=
while IFS= read -r -t 180 -u 3 line; do
  line=${line%$'\r'}
  echo "probe: $line"
  case $line in
    press-ctrl)
      timeout 10 xdotool keydown ctrl || { echo "FAIL: xdotool could not press Control"; exit 1; }
      key_down=1 ;;
    release-ctrl)
      timeout 10 xdotool keyup ctrl
      key_down=0 ;;
    PASS|FAIL*) verdict=$line ;;
  esac
done
exec 3<&-

wait "$probe_pid"
status=$?
probe_pid=
[[ $verdict == PASS && $status -eq 0 ]] && exit 0
echo "FAIL: the probe ended with status $status and verdict '${verdict:-none}'"
exit 1
