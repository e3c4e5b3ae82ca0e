#!/bin/sh
# Start-up benchmark of the application with the device simulator, under a virtual X server:
# time from process start to the main window mapped and resident memory once the map has settled
# (1 s later); then the link's first request (the identification, sent by the automatic connect
# 700 ms after the window is shown), the end of the connect read (its last request) and memory
# once connected. In the same run, the same start for two peers under the same style sheet: a
# bare main window of the same size, and that window with ten labels of Chinese and Latin text
# (the least a window with such texts pays: font files, font engines, shaping).
#
#   flock /tmp/bench-cores.lock taskset -c 6-7 \
#       xvfb-run -a -s '-screen 0 1920x1080x24' bench/startup_bench.sh [build-dir] [runs]
#
# The programs and the X server run on the cores the script is started on; the script itself,
# the probe that waits for the map (blocked on the X server's events, never polling) and the
# simulator (a device is not on the computer's cores either) move to PROBE_CPUS (default 5).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
runs=${2:-7}
app="$build/app/quorvel"
sim="$build/tools/devsim/quorvel-devsim"
peer="$build/bench/quorvel_bare_window"
probe="$build/bench/quorvel_startup_probe"

program_cpus=$(taskset -pc $$ | sed 's/.*: *//')
taskset -pc "${PROBE_CPUS:-5}" $$ > /dev/null

# Neither window draws with OpenGL; without this the toolkit may load the X server's software GL
# driver into one of them (tens of megabytes) and the memory figures compare nothing.
export QT_XCB_GL_INTEGRATION=none

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-bench.XXXXXX")
trap 'kill ${app_pid:-} ${sim_pid:-} 2>/dev/null; rm -rf "$work"' EXIT
results="$work/results"
: > "$results"

# One start of a peer: "<ms to map> <RSS kB>".
peer_start() {
    XDG_CONFIG_HOME="$work/config" "$probe" --cpus "$program_cpus" "$1" -- "$peer" $2 2> "$work/peer.log" \
        | awk '{print $4, $5}'
}

echo "programs and X server on cores $program_cpus; probe, simulator and script on ${PROBE_CPUS:-5};" \
     "load $(cut -d' ' -f1-3 /proc/loadavg)"
i=0
while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    rm -rf "$work/bus" "$work/config"
    mkdir -p "$work/bus" "$work/config"
    "$sim" --verbose --bus "$work/bus" > "$work/sim.log" 2>&1 &
    sim_pid=$!
    while ! ls "$work/bus"/*.sock >/dev/null 2>&1; do sleep 0.02; done

    set -- $(QUORVEL_HID_BUS="$work/bus" XDG_CONFIG_HOME="$work/config" \
             "$probe" --cpus "$program_cpus" --keep Quorvel -- "$app" 2> "$work/app.log")
    if [ $# -ne 5 ]; then cat "$work/app.log" >&2; exit 1; fi
    app_pid=$1 app_start=$2 shown=$4 rss=$5
    # The bulk read is the identification plus 45 numbered reads; the 46th request is its last.
    # Checked a few times a second on this core, after the map has been measured.
    while ! grep -q '^[0-9:.]* #46 ' "$work/sim.log"; do sleep 0.2; done
    first=$(grep '^[0-9:.]* #1 ' "$work/sim.log" | cut -d' ' -f1)
    last=$(grep '^[0-9:.]* #46 ' "$work/sim.log" | cut -d' ' -f1)
    linked=$(($(date -d "$(date +%F) $first" +%s%3N) - app_start))
    read_done=$(($(date -d "$(date +%F) $last" +%s%3N) - app_start))
    sleep 1
    linked_rss=$(awk '/VmRSS/ {print $2}' "/proc/$app_pid/status")
    kill "$app_pid"
    while kill -0 "$app_pid" 2>/dev/null; do sleep 0.05; done
    app_pid=
    kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true
    sim_pid=

    set -- $(peer_start "Quorvel peer" "")
    bare_ms=$1 bare_rss=$2
    set -- $(peer_start "Quorvel text peer" --text)
    text_ms=$1 text_rss=$2
    echo "$shown $rss $linked $read_done $linked_rss $bare_ms $bare_rss $text_ms $text_rss" >> "$results"
    echo "run $i: mapped $shown ms, RSS $rss kB, linked $linked ms, connect read done $read_done ms," \
         "RSS connected $linked_rss kB; bare peer $bare_ms ms, $bare_rss kB; text peer $text_ms ms, $text_rss kB"
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
col() { awk -v c="$1" '{print $c}' "$results" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
shown=$(col 1) rss=$(col 2) bare_ms=$(col 6) bare_rss=$(col 7) text_ms=$(col 8) text_rss=$(col 9)
echo "median of $runs: mapped $shown ms, RSS $rss kB; linked $(col 3) ms, connect read done $(col 4) ms," \
     "RSS connected $(col 5) kB"
echo "bare peer: mapped $bare_ms ms, RSS $bare_rss kB; ratios: mapped $(ratio "$shown" "$bare_ms")," \
     "RSS $(ratio "$rss" "$bare_rss")"
echo "text peer: mapped $text_ms ms, RSS $text_rss kB; ratios: mapped $(ratio "$shown" "$text_ms")," \
     "RSS $(ratio "$rss" "$text_rss")"
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
