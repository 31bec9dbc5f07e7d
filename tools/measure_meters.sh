#!/usr/bin/env bash
# What a window of 32 animated meters costs: runs the system's meters window and the hand-written
# Qt yardstick side by side on a virtual display of their own, each driven at the mixer rates
# (10 Hz levels, 25 Hz decay ticks), and reads from /proc the CPU time of each program and of the
# X server over a steady stretch, and each program's memory. Runs this several times, each round
# with both programs started afresh, and gives each round's ratio and their median. Needs the
# release build (./dev bench builds it).
#   tools/measure_meters.sh [seconds per round, default 120] [seconds per sample, default 5]
#                           [rounds, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
step=${2:-5}
rounds=${3:-3}
logs=build/release/measure_meters
meters=build/release/bench/window/orvano-meters-window
baseline=build/release/bench/platform/qt/qt-meters-baseline
for exe in "$meters" "$baseline"; do
  [ -x "$exe" ] || { echo "measure_meters: $exe is not built (./dev bench builds it)" >&2; exit 2; }
done
samples=$((seconds / step))
[ "$samples" -gt 0 ] && [ "$rounds" -gt 0 ] || {
  echo "measure_meters: a round needs at least one sample of $step s, and one round at least" >&2
  exit 2
}

source tools/virtual_display.sh
xvfb=""
sys=""
base=""
cleanup() {
  for pid in $sys $base $xvfb; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
# A display of its own, so that the X server's time is these windows' alone.
start_virtual_display 95

# CPU time of all of a process's threads in nanoseconds (the scheduler's own account, finer
# than the clock ticks of /proc/<pid>/stat).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d\n", n}'; }
status() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
pct() { awk -v ns="$1" -v s="$step" 'BEGIN {printf "%.2f", 100 * ns / 1e9 / s}'; }

# One round: both programs started side by side, so that whatever else the machine does weighs
# on both alike. Their time is read every few seconds; the medians of these samples leave out
# the moments when the machine's own load (a virtual machine's, say) inflates every process's
# time at once. Prints the round's line of the table and leaves its ratio in $ratio.
run_round() {
  local round=$1 log="$logs.$1.log"
  "$meters" >/dev/null 2>&1 &
  sys=$!
  "$baseline" >/dev/null 2>&1 &
  base=$!
  sleep 3  # start-up and the first full paint are not the steady state
  local s_prev b_prev x_prev s_now b_now x_now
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
  local srss brss scode=0 bcode=0
  srss=$(status "$sys" VmRSS)
  brss=$(status "$base" VmRSS)
  kill -TERM "$sys" "$base"
  wait "$sys" || scode=$?
  wait "$base" || bcode=$?
  sys=""
  base=""

  # A sample in which either program got (almost) no time at all is left out: on a busy virtual
  # machine a process's timers now and then stall for seconds, which says nothing of its
  # drawing.
  awk '$1 >= 1e7 && $2 >= 1e7' "$log" >"$log.kept"
  local kept s_med b_med x_med
  kept=$(wc -l <"$log.kept")
  if [ "$kept" -eq 0 ]; then
    echo "measure_meters: every sample of round $round stalled" >&2
    exit 1
  fi
  s_med=$(awk '{print $1}' "$log.kept" | median)
  b_med=$(awk '{print $2}' "$log.kept" | median)
  x_med=$(awk '{print $3}' "$log.kept" | median)
  ratio=$(awk -v s="$s_med" -v b="$b_med" 'BEGIN {printf "%.2f", (b > 0 ? s / b : 0)}')
  printf "%5d  %6s  %8s %%  %8s %%  %5s  %9d kB  %9d kB  %8s %%  %d %d\n" "$round" \
    "$kept/$samples" "$(pct "$s_med")" "$(pct "$b_med")" "$ratio" "$srss" "$brss" \
    "$(pct "$x_med")" "$scode" "$bcode"
}

echo "32 meters of 40 LEDs, levels at 10 Hz, ticks at 25 Hz: $rounds rounds of $seconds s," \
  "in samples of $step s; CPU is the median of a round's samples, in % of a core"
printf "%5s  %6s  %10s  %10s  %5s  %12s  %12s  %10s  %s\n" round kept system baseline ratio \
  "system RSS" "baseline RSS" "X server" exit
ratios=()
for round in $(seq "$rounds"); do
  run_round "$round"
  ratios+=("$ratio")
done
printf "%s\n" "${ratios[@]}" | median |
  awk -v n="$rounds" '{printf "median of the rounds'"'"' ratios: %.2f (%d rounds)\n", $1, n}'
echo "(each round's samples in nanoseconds, system baseline X server: $logs.<round>.log)"
