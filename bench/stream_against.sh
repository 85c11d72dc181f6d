#!/bin/sh
# The stream bench's program CPU with the frame window never opened, against the same bench
# built at an earlier commit: the two programs take turns in three rounds at 115200 and 921600
# baud, in short runs (BENCH_QUICK=1, which both understand), the earlier one first in the first
# and third round, so that a slow change of the machine's load falls on both alike. Prints each
# rate's medians, their ratio and its verdict.
#
#   bench/stream_against.sh BUILD COMMIT
#
# The earlier bench is built once per commit, from a git worktree of the repository this script
# is in, into BUILD/base/COMMIT; only its program is kept there, and later runs reuse it.
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse --short=12 "$2^{commit}")
new=$build/bench/parvolin-bench-stream
base=$build/base/$commit
old=$base/parvolin-bench-stream
quiet=$repo/scripts/quiet.sh

if [ ! -x "$old" ]; then
    printf 'bench: building the stream bench of %s\n' "$commit" >&2
    rm -rf "$base"
    mkdir -p "$base"
    git -C "$repo" worktree prune
    "$quiet" git -C "$repo" worktree add --detach "$base/src" "$commit"
    built=0
    if "$quiet" cmake -S "$base/src" -B "$base/build" -DPARVOLIN_BENCH=ON -DCMAKE_BUILD_TYPE=Release \
        -DPARVOLIN_WERROR=ON &&
        "$quiet" cmake --build "$base/build" -j "${JOBS:-4}" --target parvolin-bench-stream; then
        cp "$base/build/bench/parvolin-bench-stream" "$old"
        built=1
    fi
    git -C "$repo" worktree remove --force "$base/src"
    rm -rf "$base/build"
    [ "$built" = 1 ] || exit 1
fi

figures=$(mktemp)
run=$(mktemp)
trap 'rm -f "$figures" "$run"' EXIT
# One run of a program at a rate: appends "rate which round cpu" to the figures.
measure() {
    rm -f "$run"
    BENCH_QUICK=1 PARVOLIN_BENCH_RESULTS="$run" QT_QPA_PLATFORM=offscreen "$1" "$2" >/dev/null 2>&1 || {
        printf 'bench: %s at %s failed\n' "$1" "$2" >&2
        exit 1
    }
    cpu=$(awk -F '\t' -v m="$2 baud, program CPU" '$2 == m { sub(/ %$/, "", $3); print $3 }' "$run")
    [ -n "$cpu" ] || { printf 'bench: no CPU figure from %s at %s\n' "$1" "$2" >&2; exit 1; }
    printf '%s %s %s %s\n' "$2" "$3" "$4" "$cpu" >>"$figures"
}
for round in 1 2 3; do
    for rate in 115200 921600; do
        if [ $((round % 2)) = 1 ]; then
            measure "$old" "$rate" old "$round"
            measure "$new" "$rate" new "$round"
        else
            measure "$new" "$rate" new "$round"
            measure "$old" "$rate" old "$round"
        fi
    done
done

# Each rate's row, as the other benches report theirs.
report() {
    if [ -n "${PARVOLIN_BENCH_RESULTS:-}" ]; then cat >>"$PARVOLIN_BENCH_RESULTS"; else cat; fi
}
sort -k1,1n -k2,2 -k4,4n "$figures" | awk -v commit="$commit" '
    function median(a, n) { return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    { key = $1 " " $2; n[key]++; cpu[key, n[key]] = $4; rates[$1] = 1 }
    END {
        for (rate in rates) {
            for (w = 0; w < 2; w++) {
                which = w ? "new" : "old"
                key = rate " " which
                list = ""
                for (i = 1; i <= n[key]; i++) { sorted[i] = cpu[key, i]; list = list (i > 1 ? " / " : "") cpu[key, i] }
                m[which] = median(sorted, n[key])
                each[which] = list
            }
            ratio = m["new"] / m["old"]
            printf "stream\t%s baud, frame window never opened, program CPU against %s, median of 3 alternating rounds (sorted: %s against %s %%)\t%.2f %% against %.2f %% (%.2f x)\t<= 1.00 x\t%s\n", \
                rate, commit, each["new"], each["old"], m["new"], m["old"], ratio, ratio <= 1.005 ? "met" : "MISSED"
        }
    }' | sort | report
