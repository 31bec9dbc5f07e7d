# Sourced by ./dev and the scripts in tools/: a virtual X display with a window manager and a
# notification area, for machines without a display. The caller stops what it started
# ($xvfb, $wm, $tray), e.g. with stop_virtual_display in an EXIT trap.

# Starts Xvfb on the first free display number from the one given (free: neither its lock file
# nor its socket exists), with a screen of the given size (default 1280x800), exports DISPLAY and
# sets xvfb to the server's process id. Fails, with xvfb empty, when the server does not come up.
start_virtual_display() { # first display number [width x height]
  local n=$1 size=${2:-1280x800}
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  export DISPLAY=":$n"
  Xvfb "$DISPLAY" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    if ! kill -0 "$xvfb" 2>/dev/null; then
      echo "virtual display: Xvfb on $DISPLAY ended at once" >&2
      wait "$xvfb" 2>/dev/null || true
      xvfb=""
      return 1
    fi
    if xdpyinfo >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "virtual display: Xvfb on $DISPLAY did not answer within 10 s" >&2
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
  return 1
}

# Starts openbox, so that windows get frames and the topmost band as on a desktop, and sets wm
# to its process id.
start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  sleep 0.3
}

# Starts trayer along the bottom edge, in the classic grey, and sets tray to its process id.
start_notification_area() {
  trayer --edge bottom --align right --widthtype request --height 32 \
    --transparent false --tint 0xd4d0c8 >/dev/null 2>&1 &
  tray=$!
  sleep 0.5
}

# Stops whatever of the three was started, last first, and waits for each to end.
stop_virtual_display() {
  local pid
  for pid in "${tray:-}" "${wm:-}" "${xvfb:-}"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  tray="" wm="" xvfb=""
}

# The absolute position ("+x+y") of the program's icon in the notification area, or nothing.
# The tree is read whole first: awk leaving early must not break a pipe under pipefail.
find_tray_icon() {
  local tree
  tree=$(xwininfo -root -tree 2>/dev/null) || return 0
  awk '/"panel" "trayer"/ {found=1} found && /"orvano-manager"\)/ {print $NF; exit}' <<<"$tree"
}
