# Sourced: makes sure an X display exists. With none set, starts Xvfb on a free number and exports
# DISPLAY; DAV_XVFB_PID then names the server that this shell started (empty when none was needed).
DAV_XVFB_PID=
if [[ -z "${DISPLAY:-}" ]]; then
  for n in $(seq 90 130); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    DAV_XVFB_PID=$!
    for _ in $(seq 1 100); do
      [[ -e /tmp/.X11-unix/X$n ]] && break
      sleep 0.1
    done
    export DISPLAY=":$n"
    break
  done
fi
