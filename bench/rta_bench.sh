#!/bin/sh
# The analyser's cost to the program's GUI thread, as the user runs it: the program under a
# virtual X server with its skin, linked to the device simulator on a private bus, measured from
# outside over a fixed window once the connect read is done. Forms, each a fresh program and
# simulator per sample, in turns:
#   program   the program itself (embedded analyser, as it opens)
#   embedded  quorvel_rta_subject embedded: the same start, to show the subject runs the program
#   large     quorvel_rta_subject large: enlarged by its maximise button, filling the screen
#   hidden    quorvel_rta_subject hidden: the peer, the analyser hidden
# Per sample: CPU of the GUI thread (the main thread; utime+stime of /proc/PID/task/PID/stat,
# and its run time in /proc/PID/task/PID/schedstat, finer) as a share of one core, its wake-ups
# per second (voluntary + involuntary context switches of /proc/PID/task/PID/status), the
# simulator's requests per second (the link's pace), and the load. Medians per form, their
# ratios against the hidden analyser, and the median of each round's ratios (a form against the
# hidden analyser of its own round). The load is printed before and after, and a warning when
# it is above 2.
#
#   flock /tmp/bench-cores.lock taskset -c 6-7 \
#     xvfb-run -a -s '-screen 0 1920x1080x24' bench/rta_bench.sh [build-dir] [rounds] [seconds]
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
rounds=${2:-5}
seconds=${3:-20}
app="$build/app/quorvel"
subject="$build/bench/quorvel_rta_subject"
sim="$build/tools/devsim/quorvel-devsim"
for program in "$app" "$subject" "$sim"; do
    [ -x "$program" ] || { echo "rta_bench: $program is missing; build with -DQUORVEL_BENCH=ON" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "rta_bench: no display; run under xvfb-run" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb
tick=$(getconf CLK_TCK)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-rta.XXXXXX")
app_pid=
sim_pid=
stop() {
    for pid in $app_pid $sim_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    app_pid=
    sim_pid=
}
trap 'stop; rm -rf "$work"' EXIT
results="$work/results"
: > "$results"

# The 1-minute load, with a warning above 2, when the figures say more about the other work on
# the machine than about the analyser.
load() {
    set -- $(cut -d' ' -f1-3 /proc/loadavg)
    echo "load $1 $2 $3 (1, 5, 15 minutes)"
    if awk -v l="$1" 'BEGIN {exit !(l > 2)}'; then
        echo "rta_bench: WARNING: the 1-minute load $1 is above 2; other work shares the machine, so these figures are not the analyser's own" >&2
    fi
}

# Fails the benchmark when the program ended (say it found no display) instead of waiting.
alive() {
    if ! kill -0 "$app_pid" 2>/dev/null; then
        echo "rta_bench: the program ended:" >&2
        cat "$work/app.log" >&2
        exit 1
    fi
}

# "ticks runtime_ns switches" of the main thread of process $1.
sample() {
    t="/proc/$1/task/$1"
    ticks=$(sed 's/^.*) //' "$t/stat" | awk '{print $12 + $13}')
    run=$(cut -d' ' -f1 "$t/schedstat")
    switches=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}' "$t/status")
    echo "$ticks $run $switches"
}

now_ns() { date +%s%N; }

measure() {
    form=$1
    rm -rf "$work/bus" "$work/config"
    mkdir -p "$work/bus" "$work/config"
    "$sim" --verbose --bus "$work/bus" > "$work/sim.log" 2>&1 &
    sim_pid=$!
    while ! ls "$work/bus"/*.sock >/dev/null 2>&1; do sleep 0.02; done
    if [ "$form" = program ]; then
        QUORVEL_HID_BUS="$work/bus" XDG_CONFIG_HOME="$work/config" "$app" > "$work/app.log" 2>&1 &
    else
        QUORVEL_HID_BUS="$work/bus" XDG_CONFIG_HOME="$work/config" "$subject" "$form" > "$work/app.log" 2>&1 &
    fi
    app_pid=$!
    # Linked and read: the bulk read ends with the 46th request; then the meters are polled.
    while ! grep -q '^[0-9:.]* #46 ' "$work/sim.log"; do alive; sleep 0.05; done
    if [ "$form" != program ]; then
        while ! grep -q '^analyser ' "$work/app.log"; do alive; sleep 0.05; done
        shape=$(grep '^analyser ' "$work/app.log" | cut -d' ' -f3-)
    else
        shape="as opened"
    fi
    sleep 2 # the loading veil and the first layouts settle
    load=$(cut -d' ' -f1 /proc/loadavg)
    awk -v l="$load" 'BEGIN {exit !(l > 2)}' && echo "rta_bench: WARNING: load $load above 2 in this sample" >&2
    requests0=$(grep -c '^[0-9:.]* #' "$work/sim.log")
    s0=$(sample "$app_pid")
    t0=$(now_ns)
    sleep "$seconds"
    s1=$(sample "$app_pid")
    t1=$(now_ns)
    requests1=$(grep -c '^[0-9:.]* #' "$work/sim.log")
    alive
    stop
    echo "$s0 $s1 $t0 $t1 $requests0 $requests1" | awk -v tick="$tick" -v form="$form" -v load="$load" -v round="$r" '{
        wall = ($8 - $7) / 1e9
        printf "%s %.3f %.3f %.1f %.1f %s %d\n", form, ($4 - $1) / tick / wall * 100, ($5 - $2) / 1e9 / wall * 100,
               ($6 - $3) / wall, ($10 - $9) / wall, load, round
    }' >> "$results"
    tail -n 1 "$results" | awk -v shape="$shape" '{
        printf "%-9s GUI thread %5.2f %% of a core (stat), %5.2f %% (schedstat), %6.1f wake-ups/s, %5.1f requests/s, load %s  [%s]\n",
               $1, $2, $3, $4, $5, $6, shape
    }'
}

load
forms="program embedded large hidden"
r=0
while [ $r -lt "$rounds" ]; do
    r=$((r + 1))
    echo "round $r"
    # The order turns each round, so no form always follows the same one.
    for form in $forms; do measure "$form"; done
    forms="$(echo "$forms" | cut -d' ' -f2-) $(echo "$forms" | cut -d' ' -f1)"
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
column() { awk -v f="$1" -v c="$2" '$1 == f {print $c}' "$results" | median; }
echo "medians over $rounds rounds of ${seconds} s, load $(awk '{print $6}' "$results" | sort -n | head -n 1)-$(awk '{print $6}' "$results" | sort -n | tail -n 1) (1-minute load average while measuring):"
for form in program embedded large hidden; do
    echo "$form $(column "$form" 2) $(column "$form" 3) $(column "$form" 4) $(column "$form" 5)"
done | awk '
    {form[NR] = $1; stat[NR] = $2; run[NR] = $3; wake[NR] = $4; req[NR] = $5}
    END {
        for (i = 1; i <= NR; i++) {
            printf "%-9s GUI thread %5.2f %% (stat), %5.2f %% (schedstat), %6.1f wake-ups/s, %5.1f requests/s", form[i], stat[i], run[i], wake[i], req[i]
            if (i < NR)
                printf "; against hidden: CPU x%.2f (stat), x%.2f (schedstat), wake-ups x%.2f", stat[i] / stat[NR], run[i] / run[NR], wake[i] / wake[NR]
            printf "\n"
        }
    }'

# Each round's ratios against its own hidden analyser, then their median.
echo "median of the rounds' own ratios against hidden:"
for form in program embedded large; do
    awk -v f="$form" '
        $1 == "hidden" {stat[$7] = $2; run[$7] = $3; wake[$7] = $4}
        $1 == f {fs[$7] = $2; fr[$7] = $3; fw[$7] = $4}
        END {for (r in fs) printf "%.4f %.4f %.4f\n", fs[r] / stat[r], fr[r] / run[r], fw[r] / wake[r]}' "$results" > "$work/ratios"
    printf "%-9s CPU x%.2f (stat), x%.2f (schedstat), wake-ups x%.2f\n" "$form" \
        "$(cut -d' ' -f1 "$work/ratios" | median)" "$(cut -d' ' -f2 "$work/ratios" | median)" "$(cut -d' ' -f3 "$work/ratios" | median)"
done
load
