#!/usr/bin/env bash
# What an idle window costs: starts the program (default: the release build) on a virtual display
# with a notification area, lets it settle, then reads its CPU time and memory from /proc over an
# idle stretch, and ends it the way a session end does (SIGTERM), reporting how it exited.
#   tools/idle_cost.sh [seconds, default 20] [program]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
exe=${2:-build/release/src/program/orvano-manager}
[ -x "$exe" ] || { echo "idle_cost: $exe is not built (./dev run builds it)" >&2; exit 2; }

source tools/virtual_display.sh
xvfb=""
tray=""
cleanup() {
  [ -n "$tray" ] && kill "$tray" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  start_virtual_display 90
  start_notification_area
fi

"$exe" >/dev/null 2>&1 &
pid=$!
sleep 3  # start-up and the first paints are not idle

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
status() { awk -v k="$1" '$1 == k":" {print $2}' "/proc/$pid/status"; }
switches() { awk '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ {n += $2} END {print n}' \
  "/proc/$pid/task/$pid/status"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
w0=$(switches)
rss0=$(status VmRSS)
sleep "$seconds"
t1=$(ticks)
w1=$(switches)
rss1=$(status VmRSS)
peak=$(status VmHWM)
threads=$(status Threads)

kill -TERM "$pid"
code=0
wait "$pid" || code=$?

awk -v t="$((t1 - t0))" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle CPU: %d ticks in %d s = %.3f %% of one core\n", t, s, 100 * t / hz / s }'
echo "RSS: ${rss0} kB after start-up, ${rss1} kB after ${seconds} s idle, peak ${peak} kB"
echo "threads: ${threads}; the user-interface thread woke $((w1 - w0)) times while idle"
echo "exit after SIGTERM: ${code}"
