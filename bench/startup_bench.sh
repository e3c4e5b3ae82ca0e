#!/bin/sh
# Start-up benchmark of the application with the device simulator, under a virtual X server:
# time from process start to the main window mapped, to the link's first request (the
# identification, sent by the automatic connect 700 ms after the window is shown), to the end
# of the connect read (the last request of the bulk read), and resident memory once connected.
#
#   xvfb-run -a -s '-screen 0 1920x1080x24' bench/startup_bench.sh [build-dir] [runs]
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
runs=${2:-7}
app="$build/app/quorvel"
sim="$build/tools/devsim/quorvel-devsim"

now_ms() { date +%s%3N; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
results="$work/results"
: > "$results"

i=0
while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    rm -rf "$work/bus" "$work/config"
    mkdir -p "$work/bus" "$work/config"
    "$sim" --verbose --bus "$work/bus" > "$work/sim.log" 2>&1 &
    sim_pid=$!
    while ! ls "$work/bus"/*.sock >/dev/null 2>&1; do sleep 0.02; done

    start=$(now_ms)
    QUORVEL_HID_BUS="$work/bus" XDG_CONFIG_HOME="$work/config" "$app" > "$work/app.log" 2>&1 &
    app_pid=$!
    shown=
    while [ -z "$shown" ]; do
        if xwininfo -name Quorvel 2>/dev/null | grep -q IsViewable; then shown=$(now_ms); fi
    done
    # The bulk read is the identification plus 45 numbered reads; the 46th request is its last.
    while ! grep -q '^[0-9:.]* #46 ' "$work/sim.log"; do sleep 0.005; done
    first=$(grep '^[0-9:.]* #1 ' "$work/sim.log" | cut -d' ' -f1)
    last=$(grep '^[0-9:.]* #46 ' "$work/sim.log" | cut -d' ' -f1)
    linked=$(date -d "$(date +%F) $first" +%s%3N)
    read_done=$(date -d "$(date +%F) $last" +%s%3N)
    sleep 1
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$app_pid/status")
    kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
    kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true
    echo "$((shown - start)) $((read_done - start)) $rss $((linked - start))" >> "$results"
    echo "run $i: shown $((shown - start)) ms, linked $((linked - start)) ms," \
         "connect read done $((read_done - start)) ms, RSS ${rss} kB"
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
echo "median: shown $(cut -d' ' -f1 "$results" | median) ms," \
     "linked $(cut -d' ' -f4 "$results" | median) ms," \
     "connect read done $(cut -d' ' -f2 "$results" | median) ms," \
     "RSS $(cut -d' ' -f3 "$results" | median) kB"
