#!/usr/bin/env bash
# What the mixer windows cost in the real program: orvano-manager with four simulated cards and
# its Analog Inputs or Analog Outputs window (32 meters) or both (64 meters) open, metering and wide
# enough to show every card, side by side with the hand-written Qt yardstick drawing as many
# meters at the same rates (10 Hz levels, 25 Hz decay ticks), in as many windows as asked (each
# with its own poll and tick, as each mixer window has). Reads from /proc the CPU time of
# both programs over a steady stretch, their context switches (wake-ups) and their memory, in
# several rounds, each with both programs started afresh, and gives each round's ratio and their
# median. Needs the release build (./dev bench builds it).
#   tools/measure_mixer.sh [inputs|outputs|both, default inputs] [seconds per round, default 60]
#                          [seconds per sample, default 5] [rounds, default 3]
#                          [yardstick windows, default 1]
set -euo pipefail
cd "$(dirname "$0")/.."
windows=${1:-inputs}
seconds=${2:-60}
step=${3:-5}
rounds=${4:-3}
yardstick_windows=${5:-1}
program=build/release/src/program/orvano-manager
baseline=build/release/bench/platform/qt/qt-meters-baseline
for exe in "$program" "$baseline"; do
  [ -x "$exe" ] || { echo "measure_mixer: $exe is not built (./dev bench builds it)" >&2; exit 2; }
done
case "$windows" in
  inputs | outputs) meters=32 ;;
  both) meters=64 ;;
  *) echo "measure_mixer: inputs, outputs or both, not '$windows'" >&2; exit 2 ;;
esac
samples=$((seconds / step))
[ "$samples" -gt 0 ] && [ "$rounds" -gt 0 ] || { echo "measure_mixer: nothing to sample" >&2; exit 2; }

source tools/virtual_display.sh
xvfb=""
tray=""
sys=""
base=""
home=$(mktemp -d)
logs=build/release/measure_mixer
cleanup() {
  for pid in $sys $base $tray $xvfb; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$home"
}
trap cleanup EXIT
# A screen of its own, large enough for every window side by side: a covered window would be
# spared part of its drawing.
start_virtual_display 96 2560x1600
start_notification_area

# Context switches of every thread of the process so far (voluntary and not): each is a wake-up.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '$1 ~ /ctxt_switches:$/ {n += $2} END {printf "%d\n", n}'
}
threads() { ls /proc/"$1"/task 2>/dev/null | wc -l; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d\n", n}'; }
status() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
pct() { awk -v ns="$1" -v s="$step" 'BEGIN {printf "%.2f", 100 * ns / 1e9 / s}'; }

# The state a user leaves behind: the control window with the mixer windows open, each as wide
# as four cards (1307 pixels), one above the other at the left.
write_state() {
  mkdir -p "$home/config/orvano"
  local inputs=1 outputs=1
  [ "$windows" = inputs ] && outputs=0
  [ "$windows" = outputs ] && inputs=0
  cat >"$home/config/orvano/registry.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano]
"chkAnalogInputs"="$inputs"
"chkAnalogOutputs"="$outputs"
"chkStayOnTop"="0"
"Top"=dword:00000000
"Left"=dword:00000578

[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano Analog Inputs]
"Top"=dword:00000000
"Left"=dword:00000000
"Width"=dword:0000051b

[HKEY_CURRENT_USER\\software\\quenlo\\Orvano\\Orvano Analog Outputs]
"Top"=dword:00000200
"Left"=dword:00000000
"Width"=dword:0000051b
REG
}

# The program's icon in the notification area, double-clicked as a user opens the control window.
open_control_window() {
  local icon x y
  for _ in $(seq 100); do
    icon=$(xwininfo -root -tree 2>/dev/null |
      awk '/"panel" "trayer"/ {found = 1} found && /"orvano-manager"\)/ {print $NF; exit}')
    [ -n "$icon" ] && break
    sleep 0.1
  done
  [ -n "$icon" ] || { echo "measure_mixer: no icon in the notification area" >&2; exit 1; }
  x=$(echo "$icon" | cut -d+ -f2)
  y=$(echo "$icon" | cut -d+ -f3)
  sleep 1
  xdotool mousemove $((x + 10)) $((y + 12)) click --repeat 2 --delay 120 1
}

run_round() {
  local round=$1 log="$logs.$windows.$1.log"
  write_state
  XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home" \
    ORVANO_SIM_CARDS=4 ORVANO_SIM_SIGNAL=sine "$program" >/dev/null 2>&1 &
  sys=$!
  open_control_window
  ORVANO_BASELINE_AT=1320,0 "$baseline" 0 "$meters" "$yardstick_windows" >/dev/null 2>&1 &
  base=$!
  sleep 4  # the windows open and paint once: not the steady state
  local opened
  opened=$(xdotool search --onlyvisible --name '^Orvano Analog' 2>/dev/null | wc -l)
  # The screen as measured, for a person to check what was drawn.
  import -window root "$logs.$windows.$round.png" 2>/dev/null || true
  local s_prev b_prev s_now b_now
  s_prev=$(cpu_ns "$sys")
  b_prev=$(cpu_ns "$base")
  local s_cs0 b_cs0 started
  s_cs0=$(switches "$sys")
  b_cs0=$(switches "$base")
  started=$(date +%s.%N)
  : >"$log"
  for _ in $(seq "$samples"); do
    sleep "$step"
    s_now=$(cpu_ns "$sys")
    b_now=$(cpu_ns "$base")
    echo "$((s_now - s_prev)) $((b_now - b_prev))" >>"$log"
    s_prev=$s_now
    b_prev=$b_now
  done
  local elapsed s_cs b_cs s_threads b_threads
  elapsed=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN {print b - a}')
  s_cs=$(awk -v a="$s_cs0" -v b="$(switches "$sys")" -v t="$elapsed" 'BEGIN {printf "%d", (b - a) / t}')
  b_cs=$(awk -v a="$b_cs0" -v b="$(switches "$base")" -v t="$elapsed" 'BEGIN {printf "%d", (b - a) / t}')
  s_threads=$(threads "$sys")
  b_threads=$(threads "$base")
  local srss brss
  srss=$(status "$sys" VmRSS)
  brss=$(status "$base" VmRSS)
  kill -TERM "$sys" "$base"
  wait "$sys" || true
  wait "$base" || true
  sys=""
  base=""
  # Samples in which either program got no time at all say nothing of its drawing (a virtual
  # machine's timers now and then stall for seconds).
  awk '$1 >= 1e7 && $2 >= 1e7' "$log" >"$log.kept"
  local kept s_med b_med
  kept=$(wc -l <"$log.kept")
  [ "$kept" -gt 0 ] || { echo "measure_mixer: every sample of round $round stalled" >&2; exit 1; }
  s_med=$(awk '{print $1}' "$log.kept" | median)
  b_med=$(awk '{print $2}' "$log.kept" | median)
  ratio=$(awk -v s="$s_med" -v b="$b_med" 'BEGIN {printf "%.2f", (b > 0 ? s / b : 0)}')
  cs_ratio=$(awk -v s="$s_cs" -v b="$b_cs" 'BEGIN {printf "%.2f", (b > 0 ? s / b : 0)}')
  printf "%5d  %7s  %6s  %8s %%  %8s %%  %5s  %9d kB  %9d kB  %6s/s (%2d)  %6s/s (%2d)  %5s\n" \
    "$round" "$opened" "$kept/$samples" "$(pct "$s_med")" "$(pct "$b_med")" "$ratio" "$srss" \
    "$brss" "$s_cs" "$s_threads" "$b_cs" "$b_threads" "$cs_ratio"
}

echo "orvano-manager, 4 cards, $windows ($meters meters), beside the Qt yardstick with $meters" \
  "meters in $yardstick_windows window(s): $rounds rounds of $seconds s in samples of $step s; CPU in % of a core (medians)"
printf "%5s  %7s  %6s  %10s  %10s  %5s  %12s  %12s  %13s  %13s  %5s\n" round windows kept program \
  baseline ratio "program RSS" "baseline RSS" "program cs" "baseline cs" ratio
echo "       (cs: context switches per second of all threads, thread count in brackets)"
ratios=()
for round in $(seq "$rounds"); do
  run_round "$round"
  ratios+=("$ratio")
done
printf "%s\n" "${ratios[@]}" | median |
  awk -v n="$rounds" '{printf "median of the rounds'"'"' ratios: %.2f (%d rounds)\n", $1, n}'
