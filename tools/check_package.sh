#!/usr/bin/env bash
# Checks the Debian package with lintian (any error fails, warnings are shown), then installs it
# with apt, starts orvano-manager from the PATH on a virtual display with a notification area
# and looks for its icon there, validates the desktop entries, then purges the package and
# checks that nothing of it is left. Run as root, on a machine (or in a fresh root) where the
# package may come and go; with --lintian it only runs lintian (as any user; nothing installed).
# usage: tools/check_package.sh [--lintian] [package.deb]
#        (default: build/package/orvano-manager_*.deb)
set -euo pipefail
cd "$(dirname "$0")/.."
lintian_only=false
if [ "${1:-}" = --lintian ]; then
  lintian_only=true
  shift
fi
deb=${1:-$(ls build/package/orvano-manager_*.deb 2>/dev/null | head -n 1)}
[ -f "$deb" ] || { echo "check_package: no package (./dev package makes it)" >&2; exit 2; }
deb=$(realpath "$deb")
step() { echo "check_package: $*"; }

# lintian's verdict: every tag it shows is printed; an error (E:) fails the check, warnings and
# the rest are left to judgement. Its own exit status is not enough: it is also non-zero when it
# could not read the package at all, which must fail too, and says nothing of which tags.
command -v lintian >/dev/null || { echo "check_package: lintian is missing (./dev setup package)" >&2; exit 2; }
step "lintian $(basename "$deb")"
status=0
report=$(lintian --no-cfg --fail-on none "$deb" 2>&1) || status=$?
# (As root lintian says it would rather not run as root; that is no finding.)
report=$(grep -v 'running with root privileges is not recommended' <<<"$report" || true)
[ -z "$report" ] || sed 's/^/  /' <<<"$report"
if [ "$status" != 0 ]; then
  echo "check_package: lintian could not check the package (status $status)" >&2
  exit 1
fi
errors=$(grep -c '^E: ' <<<"$report" || true)
if [ "$errors" != 0 ]; then
  echo "check_package: lintian found $errors error(s)" >&2
  exit 1
fi
step "lintian: no errors ($(grep -c '^W: ' <<<"$report" || true) warnings)"
$lintian_only && exit 0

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
  /etc/xdg/autostart/orvano-manager.desktop /usr/share/man/man1/orvano-manager.1.gz \
  /usr/share/doc/orvano-manager /usr/share/icons/hicolor/32x32/apps/orvano-manager.png; do
  [ ! -e "$f" ] || { echo "check_package: $f is left behind" >&2; exit 1; }
done
step "removed cleanly"
