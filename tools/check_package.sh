#!/usr/bin/env bash
# Installs the Debian package with apt, starts orvano-manager from the PATH on a virtual
# display with a notification area and looks for its icon there, validates the desktop entries,
# then purges the package and checks that nothing of it is left. Run as root, on a machine (or
# in a fresh root) where the package may come and go.
# usage: tools/check_package.sh [package.deb]   (default: build/package/orvano-manager_*.deb)
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build/package/orvano-manager_*.deb 2>/dev/null | head -n 1)}
[ -f "$deb" ] || { echo "check_package: no package (./dev package makes it)" >&2; exit 2; }
deb=$(realpath "$deb")
step() { echo "check_package: $*"; }

step "installing $(basename "$deb") with apt"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
command -v desktop-file-validate >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends desktop-file-utils >/dev/null

step "on the PATH: $(command -v orvano-manager); --version: $(orvano-manager --version)"
desktop-file-validate /usr/share/applications/orvano-manager.desktop /etc/xdg/autostart/orvano-manager.desktop
step "the desktop entries validate"

if command -v Xvfb >/dev/null && command -v trayer >/dev/null && command -v openbox >/dev/null; then
  source tools/virtual_display.sh
  home=$(mktemp -d)
  program=""
  cleanup() {
    if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; fi
    stop_virtual_display
    rm -rf "$home"
  }
  trap cleanup EXIT
  start_virtual_display 140
  start_window_manager
  start_notification_area
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home \
    orvano-manager >"$home/output" 2>&1 &
  program=$!
  icon=""
  for _ in $(seq 80); do
    icon=$(find_tray_icon)
    [ -n "$icon" ] && break
    sleep 0.25
  done
  [ -n "$icon" ] || { cat "$home/output" >&2; echo "check_package: no icon in the notification area" >&2; exit 1; }
  step "started from the PATH, its icon sits in the notification area at $icon"
  kill -TERM "$program"
  status=0
  wait "$program" || status=$?
  program=""
  [ "$status" = 0 ] || { cat "$home/output" >&2; echo "check_package: it ended with status $status" >&2; exit 1; }
  step "SIGTERM ended it with status 0"
  cleanup
  trap - EXIT
else
  step "no Xvfb, trayer or openbox here: the icon is not looked for"
fi

step "purging the package"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq orvano-manager >/dev/null
if dpkg-query -W -f='${Status}' orvano-manager 2>/dev/null | grep -q installed; then
  echo "check_package: still installed" >&2
  exit 1
fi
for f in /usr/bin/orvano-manager /usr/share/applications/orvano-manager.desktop \
  /etc/xdg/autostart/orvano-manager.desktop /usr/share/man/man1/orvano-manager.1 \
  /usr/share/icons/hicolor/32x32/apps/orvano-manager.png; do
  [ ! -e "$f" ] || { echo "check_package: $f is left behind" >&2; exit 1; }
done
step "removed cleanly"
