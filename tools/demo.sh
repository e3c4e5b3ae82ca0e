#!/bin/sh
# Starts the application together with the device simulator on a private virtual HID bus, so
# that connecting and reading the device can be seen without the hardware.
#
#   tools/demo.sh [build-dir] [-- simulator options...]
#
# The build directory defaults to ./build. Settings go to a private folder too, so the demo
# leaves the user's own settings alone. Closing the application ends the simulator.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    build=$1
    shift
fi
[ $# -gt 0 ] && [ "$1" = "--" ] && shift

app="$build/app/quorvel"
sim="$build/tools/devsim/quorvel-devsim"
for program in "$app" "$sim"; do
    if [ ! -x "$program" ]; then
        echo "demo: $program is missing; build first: cmake -S . -B build -G Ninja && cmake --build build" >&2
        exit 1
    fi
done

demo=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-demo.XXXXXX")
sim_pid=
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$demo"
}
trap cleanup EXIT INT TERM

mkdir -p "$demo/bus" "$demo/config"
QUORVEL_HID_BUS="$demo/bus"
export QUORVEL_HID_BUS

"$sim" --bus "$QUORVEL_HID_BUS" "$@" &
sim_pid=$!
# The application connects on its own 700 ms after start; let the device appear first.
tries=0
while ! ls "$QUORVEL_HID_BUS"/*.sock >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 50 ] || ! kill -0 "$sim_pid" 2>/dev/null; then
        echo "demo: the simulator did not start" >&2
        exit 1
    fi
    sleep 0.1
done

echo "demo: simulated device on $QUORVEL_HID_BUS"
XDG_CONFIG_HOME="$demo/config" "$app"
