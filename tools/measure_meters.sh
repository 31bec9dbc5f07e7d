#!/usr/bin/env bash
# What a window of 32 animated meters costs: runs the system's meters window and the hand-written
# Qt yardstick side by side on a virtual display of their own, each driven at the mixer rates
# (10 Hz levels, 25 Hz decay ticks), and reads from /proc the CPU time of each program and of the
# X server over a steady stretch, and each program's memory. Needs the release build
# (./dev bench builds it).
#   tools/measure_meters.sh [seconds, default 120] [seconds per sample, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
step=${2:-5}
log=build/release/measure_meters.log
meters=build/release/bench/window/orvano-meters-window
baseline=build/release/bench/platform/qt/qt-meters-baseline
for exe in "$meters" "$baseline"; do
  [ -x "$exe" ] || { echo "measure_meters: $exe is not built (./dev bench builds it)" >&2; exit 2; }
done

source tools/virtual_display.sh
xvfb=""
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
# A display of its own, so that the X server's time is this window's alone.
start_virtual_display 95

# CPU time of all of a process's threads in nanoseconds (the scheduler's own account, finer
# than the clock ticks of /proc/<pid>/stat).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d\n", n}'; }
status() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status"; }

# Both programs run side by side, so that whatever else the machine does weighs on both alike.
# Their time is read every few seconds; the medians of these samples leave out the moments when
# the machine's own load (a virtual machine's, say) inflates every process's time at once.
"$meters" >/dev/null 2>&1 &
sys=$!
"$baseline" >/dev/null 2>&1 &
base=$!
sleep 3  # start-up and the first full paint are not the steady state
samples=$((seconds / step))
s_prev=$(cpu_ns "$sys")
b_prev=$(cpu_ns "$base")
x_prev=$(cpu_ns "$xvfb")
: >"$log"
for _ in $(seq "$samples"); do
  sleep "$step"
  s_now=$(cpu_ns "$sys")
  b_now=$(cpu_ns "$base")
  x_now=$(cpu_ns "$xvfb")
  echo "$((s_now - s_prev)) $((b_now - b_prev)) $((x_now - x_prev))" >>"$log"
  s_prev=$s_now
  b_prev=$b_now
  x_prev=$x_now
done
srss=$(status "$sys" VmRSS)
brss=$(status "$base" VmRSS)
kill -TERM "$sys" "$base"
scode=0
bcode=0
wait "$sys" || scode=$?
wait "$base" || bcode=$?

# A sample in which either program got (almost) no time at all is left out: on a busy virtual
# machine a process's timers now and then stall for seconds, which says nothing of its drawing.
awk '$1 >= 1e7 && $2 >= 1e7' "$log" >"$log.kept"
kept=$(wc -l <"$log.kept")
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
pct() { awk -v ns="$1" -v s="$step" 'BEGIN {printf "%.2f", 100 * ns / 1e9 / s}'; }
[ "$kept" -gt 0 ] || { echo "measure_meters: every sample stalled" >&2; exit 1; }
s_med=$(awk '{print $1}' "$log.kept" | median)
b_med=$(awk '{print $2}' "$log.kept" | median)
x_med=$(awk '{print $3}' "$log.kept" | median)
s_all=$(awk '{n += $1} END {printf "%d", n / NR}' "$log.kept")
b_all=$(awk '{n += $2} END {printf "%d", n / NR}' "$log.kept")

echo "32 meters of 40 LEDs, levels at 10 Hz, ticks at 25 Hz: $kept of $samples samples of ${step} s"
echo "          median CPU     mean CPU     RSS       exit"
printf "system    %6s %%     %6s %%     %6d kB  %d\n" "$(pct "$s_med")" "$(pct "$s_all")" "$srss" "$scode"
printf "baseline  %6s %%     %6s %%     %6d kB  %d\n" "$(pct "$b_med")" "$(pct "$b_all")" "$brss" "$bcode"
awk -v s="$s_med" -v b="$b_med" 'BEGIN {printf "ratio of the medians: %.2f\n", (b > 0 ? s / b : 0)}'
echo "X server (both windows): median $(pct "$x_med") % of a core"
echo "(each sample in nanoseconds, system baseline X server: $log)"
