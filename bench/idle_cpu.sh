#!/usr/bin/env bash
# What the running program costs while it waits: the process's own CPU time over 10 s of the
# real program on a copy of the conveyor sample,
#   1. stopped ("-n": the plant never started), the main window under a private Xvfb,
#   2. running at 1x (the sample starts by itself), the main window under the Xvfb,
#   3. running at 1x headless (QT_QPA_PLATFORM=offscreen: no window, no redraws),
#   4. running at 1x under the Xvfb while the 3D view is open ("Grafik > 3D-Ansicht", chosen
#      with the keyboard through xdotool),
#   5. the same after the 3D view was opened and closed again (Esc),
# with the wake-ups per second (voluntary context switches) of the main thread and of all
# threads together, and the number of the process's threads.
#
#   bash bench/idle_cpu.sh [korvex binary] [display]
#
# Defaults: build/release/src/app/korvex when it exists, else build/ci/src/app/korvex (the
# sanitized build costs more per scan); display :150. KORVEX_BENCH_SECONDS changes the 10 s.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin=${1:-}
if [[ -z $bin ]]; then
  bin=build/release/src/app/korvex
  [[ -x $bin ]] || bin=build/ci/src/app/korvex
fi
[[ -x $bin ]] || { echo "no korvex binary at $bin (build it first)" >&2; exit 2; }
bin=$(realpath "$bin")
display=${2:-:150}
seconds=${KORVEX_BENCH_SECONDS:-10}
settle=${KORVEX_BENCH_SETTLE:-4}
hz=$(getconf CLK_TCK)

work=$(mktemp -d /tmp/korvex-idle.XXXXXX)
xvfb=""
prog=""
cleanup() {
  [[ -n $prog ]] && kill "$prog" 2>/dev/null && wait "$prog" 2>/dev/null || true
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  xdpyinfo -display "$display" >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo -display "$display" >/dev/null 2>&1 || { echo "Xvfb on $display did not start" >&2; exit 2; }

# utime+stime of the whole process in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
# Voluntary context switches: of the main thread, and of all threads.
switches_main() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"; }
switches_all() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }

# What the 3D runs do after the program settled: open the 3D view from the "Grafik" menu
# (its second item), and for the closed run close it again.
open3d() {
  local win
  win=$(DISPLAY=$display xdotool search --name "^Korvex" | head -1)
  [[ -n $win ]] || { echo "no main window to open the 3D view in" >&2; exit 1; }
  # There is no window manager: the window is given the keyboard itself.
  DISPLAY=$display xdotool windowfocus --sync "$win"
  sleep 0.5
  DISPLAY=$display xdotool key alt+g
  sleep 0.7
  DISPLAY=$display xdotool key Down Return
  # The view is an MDI child of the main window (no window of its own to wait for).
  sleep 3
}
close3d() {
  open3d
  # Esc closes the 3D view, which has the keyboard since it opened.
  DISPLAY=$display xdotool key Escape
  sleep 2
}

measure() {
  local label=$1 platform=$2 before=""
  shift 2
  if [[ ${1:-} == open3d || ${1:-} == close3d ]]; then
    before=$1
    shift
  fi
  rm -rf "$work/project" "$work/config"
  cp -r "$root/samples/Conveyor" "$work/project"
  mkdir -p "$work/config"
  DISPLAY=$display QT_QPA_PLATFORM=$platform KORVEX_CONFIG_HOME="$work/config" \
    "$bin" "$@" "$work/project" >"$work/$label.log" 2>&1 &
  prog=$!
  sleep "$settle"
  kill -0 "$prog" 2>/dev/null || { echo "korvex ended early:" >&2; cat "$work/$label.log" >&2; exit 1; }
  [[ -n $before ]] && "$before" && sleep 2
  local t0 c0 m0 a0 t1 c1 m1 a1
  t0=$(date +%s.%N); c0=$(cpu_ticks "$prog"); m0=$(switches_main "$prog"); a0=$(switches_all "$prog")
  sleep "$seconds"
  t1=$(date +%s.%N); c1=$(cpu_ticks "$prog"); m1=$(switches_main "$prog"); a1=$(switches_all "$prog")
  local threads
  threads=$(ls "/proc/$prog/task" | wc -l)
  kill "$prog"
  wait "$prog" 2>/dev/null || true
  prog=""
  awk -v l="$label" -v c="$((c1 - c0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v m="$((m1 - m0))" -v a="$((a1 - a0))" \
    -v n="$threads" \
    'BEGIN { d = t1 - t0; printf "%-14s %6.2f %% of a core   main thread %7.1f wake-ups/s   all threads %7.1f wake-ups/s   %3d threads   (%.1f s)\n", l, 100 * c / hz / d, m / d, a / d, n, d }'
}

echo "korvex: $bin"
echo "project: samples/Conveyor (a copy), display $display, ${seconds} s after ${settle} s to settle"
measure stopped xcb -n
measure 1x xcb
measure 1x-headless offscreen
if command -v xdotool >/dev/null; then
  measure 1x-3d-open xcb open3d
  measure 1x-3d-closed xcb close3d
else
  echo "xdotool is not installed: the runs with the 3D view are left out" >&2
fi
# The headless run's own status line: the sample's line runs (AB0 07).
grep -m1 "AB0" "$work/1x-headless.log" || true
