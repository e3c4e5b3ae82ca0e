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
# The programs run on the cores the script is started on; the script itself, the probe that
# waits for the map (blocked on the X server's events, never polling) and the simulator (a
# device is not on the computer's cores either) move to PROBE_CPUS (default 5). The X server
# moves to X_CPUS (default PROBE_CPUS), off the measured cores, when its lock file names it and
# it may be moved; otherwise the script says that it shares the programs' cores. The 1-minute
# load is printed before and after the runs, with a warning when it is above 2: figures taken
# on a busier machine compare nothing.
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

# The X server of DISPLAY, by the pid in its lock file.
x_server=
x_display=${DISPLAY:-}
x_display=${x_display#*:}
x_display=${x_display%%.*}
if [ -n "$x_display" ] && [ -r "/tmp/.X$x_display-lock" ]; then
    x_server=$(tr -dc '0-9' < "/tmp/.X$x_display-lock")
fi
if [ -n "$x_server" ] && taskset -apc "${X_CPUS:-${PROBE_CPUS:-5}}" "$x_server" > /dev/null 2>&1; then
    x_placement="X server (pid $x_server) on cores ${X_CPUS:-${PROBE_CPUS:-5}}"
else
    x_placement="X server SHARES the programs' cores (it could not be moved)"
fi

# Prints the load; warns when the 1-minute figure is above 2.
report_load() {
    read -r load1 load5 load15 rest < /proc/loadavg
    echo "$1 load $load1 $load5 $load15"
    if awk -v l="$load1" 'BEGIN {exit !(l > 2)}'; then
        echo "WARNING: 1-minute load $load1 is above 2; these figures are not comparable" >&2
    fi
}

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

echo "programs on cores $program_cpus; probe, simulator and script on ${PROBE_CPUS:-5}; $x_placement"
report_load "before the runs:"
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
report_load "after the runs:"
