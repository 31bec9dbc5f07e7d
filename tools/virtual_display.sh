# Sourced by ./dev and the measuring scripts: a virtual X display, and a notification area on it,
# for machines without a display. The caller stops what it started ($xvfb, $tray).

# Starts Xvfb on the first free display number from the one given, with a screen of the given
# size (default 1280x800), exports DISPLAY and sets xvfb to the server's process id.
start_virtual_display() { # first display number [width x height]
  local n=$1 size=${2:-1280x800}
  while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  export DISPLAY=":$n"
  Xvfb "$DISPLAY" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# Starts trayer along the bottom edge, in the classic grey, and sets tray to its process id.
start_notification_area() {
  trayer --edge bottom --align right --widthtype request --height 32 \
    --transparent false --tint 0xd4d0c8 >/dev/null 2>&1 &
  tray=$!
  sleep 0.5
}
