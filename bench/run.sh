#!/bin/sh
# Runs the benchmarks of a bench build and prints their figures as one table at the end.
#
#   bench/run.sh [BUILD]     BUILD is the bench build directory, "build-bench" by default
#
# By default the goals alone, each in one round of runs long enough to judge it: under five
# minutes on an idle machine. BENCH_FULL=1 prints every figure, with the ratios judged on the
# median of three rounds, the long runs (30 s streams, 60 s polling) and, with BENCH_BASE set,
# the stream's CPU against the bench of that commit (bench/stream_against.sh): about 25 minutes.
# BENCH_QUICK=1 cuts counts and durations for a try-out.
# A benchmark that fails prints its output; the table still shows what the others measured.
set -eu
build=${1:-build-bench}
results=$(mktemp)
log=$(mktemp)
trap 'rm -f "$results" "$log"' EXIT
export PARVOLIN_BENCH_RESULTS="$results" QT_QPA_PLATFORM=offscreen

status=0
run() {
    name=$1
    shift
    printf 'bench: %s' "$name" >&2
    started=$(date +%s)
    if ! "$@" >"$log" 2>&1; then
        printf '\nbench: %s failed:\n' "$name" >&2
        cat "$log" >&2
        status=1
    fi
    # How long each row takes, so that the whole stays within its five minutes.
    printf ' (%s s)\n' "$(($(date +%s) - started))" >&2
}

full=${BENCH_FULL:-}
# The codec's throughput has no goal: measured only when every figure is asked for.
if [ "$full" = 1 ]; then
    run "codec throughput" "$build/bench/parvolin-bench-codec"
fi
run "receive tick and latency" "$build/bench/parvolin-bench-tick"
run "continuous sending" "$build/bench/parvolin-bench-send"
run "idle cost of the program" "$build/bench/parvolin-bench-idle" "$build/app/parvolin"
run "sustained receive" "$build/bench/parvolin-bench-stream"
run "intake of the receive view" "$build/bench/parvolin-bench-intake"
run "polling the simulated controller" "$build/bench/parvolin-bench-poll"
run "the scan master against the simulated controller" "$build/bench/parvolin-bench-master"
run "profile at start" "$build/bench/parvolin-bench-profile"
run "line log" "$build/bench/parvolin-bench-linelog"
run "two-port tap" "$build/bench/parvolin-bench-tap"
run "mbpoll and a 921600 stream through the tap" /usr/bin/python3 "$(dirname "$0")/tap_rig.py" "$build"
run "export of a full log" "$build/bench/parvolin-bench-export"
run "redraw of the frame window's tables" "$build/bench/parvolin-bench-redraw"
run "the finder over its addresses" "$build/bench/parvolin-bench-finder"
# The stream's CPU against the bench of an earlier commit (BENCH_BASE): with every figure only.
if [ "$full" = 1 ] && [ -n "${BENCH_BASE:-}" ]; then
    run "sustained receive against $BENCH_BASE" "$(dirname "$0")/stream_against.sh" "$build" "$BENCH_BASE"
fi

# Without BENCH_FULL=1 the table shows the goals alone.
awk -F '\t' -v full="$full" '
    full != 1 && $4 == "-" { next }
    NR == FNR {
        for (i = 1; i <= 5; i++) if (length($i) > w[i]) w[i] = length($i)
        next
    }
    !headed {
        headed = 1
        split("part|measure|figure|goal|verdict", head, "|")
        for (i = 1; i <= 5; i++) if (length(head[i]) > w[i]) w[i] = length(head[i])
        line = ""
        for (i = 1; i <= 5; i++) line = line sprintf("%-" w[i] "s  ", head[i])
        sub(/ +$/, "", line)
        print line
        rule = ""
        for (i = 1; i <= 5; i++) { s = sprintf("%" w[i] "s", ""); gsub(/ /, "-", s); rule = rule s "  " }
        sub(/ +$/, "", rule)
        print rule
    }
    {
        line = ""
        for (i = 1; i <= 5; i++) line = line sprintf("%-" w[i] "s  ", $i)
        sub(/ +$/, "", line)
        print line
        if ($5 == "met") met++
        if ($5 == "MISSED") missed++
    }
    END { printf "\n%d goals met, %d missed\n", met, missed }
' "$results" "$results"
exit $status
