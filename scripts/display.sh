# Sourced: makes sure an X display exists. With none set, starts Xvfb and exports DISPLAY;
# DAV_XVFB_PID then names the server that this shell started (empty when none was needed).
# Xvfb picks the display number itself (-displayfd), so scripts starting at the same moment never
# pick the same number and end each other's server.
DAV_XVFB_PID=
if [[ -z "${DISPLAY:-}" ]]; then
  dav_display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dav_display_file" >/dev/null 2>&1 &
  DAV_XVFB_PID=$!
  for _ in $(seq 1 200); do
    [[ -s $dav_display_file ]] && break
    kill -0 "$DAV_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [[ -s $dav_display_file ]]; then
    export DISPLAY=":$(tr -dc 0-9 <"$dav_display_file")"
  else
    echo "display.sh: Xvfb did not start" >&2
  fi
  rm -f "$dav_display_file"
  unset dav_display_file
fi
