#!/bin/sh
# Opening the program's windows against their peers (bench_gui_windows.cpp describes both) under
# a virtual X server with the skin's style sheet. First openings: every sample a fresh process,
# the window's and its peer's in turns (which goes first alternates), so that "first" is the
# first in its process for both; then the warm openings, paired in one process.
# Prints the medians, their ratios and the load.
#
#   flock /tmp/bench-cores.lock taskset -c 6-7 \
#     xvfb-run -a -s '-screen 0 1920x1080x24' bench/windows_bench.sh [build-dir] [samples] [windows...]
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
samples=${2:-9}
[ $# -gt 2 ] && shift 2 || set --
windows=${*:-outputeq inputeq sheet delay mixer}
bench="$build/bench/bench_gui_windows"
[ -x "$bench" ] || { echo "windows_bench: $bench is missing; build with -DQUORVEL_BENCH=ON" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "windows_bench: no display; run under xvfb-run" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-windows.XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

summary="$work/summary"
: > "$summary"
for window in $windows; do
    "$bench" --describe "$window" "$work/$window.peer"
    : > "$work/$window.first"
    : > "$work/$window.peerfirst"
    i=0
    while [ $i -lt "$samples" ]; do
        i=$((i + 1))
        if [ $((i % 2)) -eq 1 ]; then
            "$bench" --first "$window" >> "$work/$window.first"
            "$bench" --first-peer "$work/$window.peer" >> "$work/$window.peerfirst"
        else
            "$bench" --first-peer "$work/$window.peer" >> "$work/$window.peerfirst"
            "$bench" --first "$window" >> "$work/$window.first"
        fi
    done
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    w=$(median < "$work/$window.first")
    p=$(median < "$work/$window.peerfirst")
    echo "$window $w $p $load" >> "$summary"
    echo "$window first opening, median of $samples fresh processes each: window $w ms, peer $p ms," \
         "ratio $(awk -v a="$w" -v b="$p" 'BEGIN {printf "%.2f", a / b}'), load $load"
done

filter=$(echo "$windows" | sed 's/outputeq/OutputEQ/; s/inputeq/InputEQ/; s/sheet/InstallationSheet/; s/delay/Delay/; s/mixer/Mixer/' | tr ' ' '|')
echo "warm openings, paired in one process (load $(cut -d' ' -f1-3 /proc/loadavg)):"
"$bench" --benchmark_filter="BM_Open($filter)/" --benchmark_counters_tabular=true
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
