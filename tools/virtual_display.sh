# Sourced by the measuring scripts: starts a virtual X display on the first free number from the
# one given, exports DISPLAY and sets xvfb to the server's process id. The caller stops it.
start_virtual_display() { # first display number
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  export DISPLAY=":$n"
  Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}
