#!/bin/sh
# Runs every benchmark of a bench build and prints their figures as one table at the end.
#
#   bench/run.sh [BUILD]     BUILD is the bench build directory, "build-bench" by default
#
# BENCH_QUICK=1 cuts counts and durations for a try-out; the full run takes about six minutes.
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
    printf 'bench: %s\n' "$name" >&2
    if ! "$@" >"$log" 2>&1; then
        printf 'bench: %s failed:\n' "$name" >&2
        cat "$log" >&2
        status=1
    fi
}

run "codec throughput" "$build/bench/parvolin-bench-codec"
run "receive tick and latency" "$build/bench/parvolin-bench-tick"
run "continuous sending" "$build/bench/parvolin-bench-send"
run "idle cost of the program" "$build/bench/parvolin-bench-idle" "$build/app/parvolin"
run "sustained receive" "$build/bench/parvolin-bench-stream"
run "intake of the receive view" "$build/bench/parvolin-bench-intake"
run "polling the simulated controller" "$build/bench/parvolin-bench-poll"
run "profile at start" "$build/bench/parvolin-bench-profile"
run "line log" "$build/bench/parvolin-bench-linelog"
run "redraw of the frame window's tables" "$build/bench/parvolin-bench-redraw"

awk -F '\t' '
    NR == FNR {
        for (i = 1; i <= 5; i++) if (length($i) > w[i]) w[i] = length($i)
        next
    }
    FNR == 1 {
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
