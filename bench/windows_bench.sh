#!/bin/sh
# Opening the program's windows as the user does, against their peers (bench_gui_windows.cpp
# describes both), under a virtual X server with the skin's style sheet: each window is opened
# by the main window's own slot inside the running program, its main window shown and at rest,
# and each peer in the same running program.
#   first  every sample two fresh programs, one opening the window, one its peer, in turns
#          (which goes first alternates); "first" is the first opening in its program for both;
#          for a window with a translucent background, also a third program opening a peer whose
#          background is translucent too: what the window costs beyond that
#   warm   in one program, after one untimed opening of each, pairs of openings (the order
#          turning each pair)
# Prints the medians, their ratios and the load; warns when the 1-minute load is above 2, when
# the figures say more about the other work on the machine than about the windows.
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

# The 1-minute load, with a warning above 2.
load() {
    set -- $(cut -d' ' -f1-3 /proc/loadavg)
    echo "load $1 $2 $3 (1, 5, 15 minutes)"
    if awk -v l="$1" 'BEGIN {exit !(l > 2)}'; then
        echo "windows_bench: WARNING: the 1-minute load $1 is above 2; other work shares the machine, so these figures are not the windows' own" >&2
    fi
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
# The program's ms: the last line of its standard output (it may log on its error output).
run() { "$bench" "$@" 2> "$work/log" | tail -n 1; }

load
for window in $windows; do
    # What the window shows in the program: its peer.
    run --program-first "$window" "$work/$window.peer" > /dev/null
    [ -s "$work/$window.peer" ] || { echo "windows_bench: $window did not open" >&2; cat "$work/log" >&2; exit 1; }
    translucent=no
    grep -q 'has a translucent background' "$work/log" && translucent=yes
    : > "$work/$window.first"
    : > "$work/$window.peerfirst"
    : > "$work/$window.translucentfirst"
    i=0
    while [ $i -lt "$samples" ]; do
        i=$((i + 1))
        if [ $((i % 2)) -eq 1 ]; then
            run --program-first "$window" >> "$work/$window.first"
            run --program-first-peer "$work/$window.peer" >> "$work/$window.peerfirst"
            [ $translucent = no ] || run --program-first-peer "$work/$window.peer" translucent >> "$work/$window.translucentfirst"
        else
            [ $translucent = no ] || run --program-first-peer "$work/$window.peer" translucent >> "$work/$window.translucentfirst"
            run --program-first-peer "$work/$window.peer" >> "$work/$window.peerfirst"
            run --program-first "$window" >> "$work/$window.first"
        fi
    done
    w=$(median < "$work/$window.first")
    p=$(median < "$work/$window.peerfirst")
    echo "$window first opening in the program, median of $samples fresh programs each: window $w ms, peer $p ms," \
         "ratio $(ratio "$w" "$p"), $(load)"
    if [ $translucent = yes ]; then
        t=$(median < "$work/$window.translucentfirst")
        echo "$window has a translucent background; a peer with one too, same runs: peer $t ms, ratio $(ratio "$w" "$t")" \
             "(the translucent background alone: $(ratio "$t" "$p") times the opaque peer)"
    fi

    "$bench" --program-warm "$window" "$samples" > "$work/$window.warm" 2> "$work/log"
    grep 'in the program:' "$work/log" || true
    w=$(cut -d' ' -f1 "$work/$window.warm" | median)
    p=$(cut -d' ' -f2 "$work/$window.warm" | median)
    r=$(awk '{printf "%.4f\n", $1 / $2}' "$work/$window.warm" | median)
    echo "$window warm opening in the program, median of $samples pairs: window $w ms, peer $p ms," \
         "ratio $(ratio "$w" "$p") (median of the pairs' own ratios $(ratio "$r" 1)), $(load)"
done
