#!/bin/sh
# Start-up benchmark of the application with the device simulator, under a virtual X server:
# time from process start to the main window mapped, to the link's first request (the
# identification, sent by the automatic connect 700 ms after the window is shown), to the end
# of the connect read (the last request of the bulk read), and resident memory once connected;
# then, in the same run, the same for its peer, a bare main window of the same size.
#
#   xvfb-run -a -s '-screen 0 1920x1080x24' bench/startup_bench.sh [build-dir] [runs]
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
runs=${2:-7}
app="$build/app/quorvel"
sim="$build/tools/devsim/quorvel-devsim"
peer="$build/bench/quorvel_bare_window"

now_ms() { date +%s%3N; }

# A window that will never show (the process ended, say without a display) ends the benchmark.
gone_before_shown() {
    if ! kill -0 "$1" 2>/dev/null; then
        echo "the process ended before its window showed:" >&2
        cat "$2" >&2
        exit 1
    fi
}

# Neither window draws with OpenGL; without this the toolkit may load the X server's software GL
# driver into one of them (tens of megabytes) and the memory figures compare nothing.
export QT_XCB_GL_INTEGRATION=none

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-bench.XXXXXX")
trap 'kill ${sim_pid:-} 2>/dev/null; rm -rf "$work"' EXIT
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

    app_start=$(now_ms)
    QUORVEL_HID_BUS="$work/bus" XDG_CONFIG_HOME="$work/config" "$app" > "$work/app.log" 2>&1 &
    app_pid=$!
    shown=
    while [ -z "$shown" ]; do
        if xwininfo -name Quorvel 2>/dev/null | grep -q IsViewable; then shown=$(now_ms); fi
        gone_before_shown "$app_pid" "$work/app.log"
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
    # The peer in the same run: a bare main window of the same size under the same style sheet.
    start=$(now_ms)
    XDG_CONFIG_HOME="$work/config" "$peer" > "$work/peer.log" 2>&1 &
    peer_pid=$!
    peer_shown=
    while [ -z "$peer_shown" ]; do
        if xwininfo -name "Quorvel peer" 2>/dev/null | grep -q IsViewable; then peer_shown=$(now_ms); fi
        gone_before_shown "$peer_pid" "$work/peer.log"
    done
    sleep 1
    peer_rss=$(awk '/VmRSS/ {print $2}' "/proc/$peer_pid/status")
    kill "$peer_pid"; wait "$peer_pid" 2>/dev/null || true
    echo "$((shown - app_start)) $((read_done - app_start)) $rss $((linked - app_start)) $((peer_shown - start)) $peer_rss" >> "$results"
    echo "run $i: shown $((shown - app_start)) ms, linked $((linked - app_start)) ms," \
         "connect read done $((read_done - app_start)) ms, RSS ${rss} kB;" \
         "peer shown $((peer_shown - start)) ms, RSS ${peer_rss} kB"
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
shown_ms=$(cut -d' ' -f1 "$results" | median)
rss_kb=$(cut -d' ' -f3 "$results" | median)
peer_ms=$(cut -d' ' -f5 "$results" | median)
peer_kb=$(cut -d' ' -f6 "$results" | median)
echo "median: shown ${shown_ms} ms," \
     "linked $(cut -d' ' -f4 "$results" | median) ms," \
     "connect read done $(cut -d' ' -f2 "$results" | median) ms," \
     "RSS ${rss_kb} kB"
echo "peer (bare main window): shown ${peer_ms} ms, RSS ${peer_kb} kB;" \
     "ratios: shown $(awk -v a="$shown_ms" -v b="$peer_ms" 'BEGIN {printf "%.2f", a / b}')," \
     "RSS $(awk -v a="$rss_kb" -v b="$peer_kb" 'BEGIN {printf "%.2f", a / b}')"
