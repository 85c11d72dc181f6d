#!/bin/sh
# Builds every fuzz/*_fuzz.cpp against its sources (the codec's; the profile text's for the
# profile target; the polling library's and the line log's check for the poll_decode target)
# with libFuzzer and the address and undefined-behaviour sanitizers, runs each for FUZZ_SECONDS
# (default 60) from its seeds in fuzz/corpus/<name>/, and prints one line per target. Exits
# nonzero if any target fails.
set -u
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
out="${FUZZ_BUILD:-build-fuzz}"
cxx="${FUZZ_CXX:-clang++-14}"
flags="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I."

status=0
for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" _fuzz.cpp)
    work="$out/$name"
    mkdir -p "$work/corpus" "$work/artifacts"
    case "$name" in
        profile) sources="framework/ProfileText.cpp" ;;
        poll_decode) sources="polling/*.cpp linelog/FrameCheck.cpp codec/*.cpp" ;;
        *) sources="codec/*.cpp" ;;
    esac
    # shellcheck disable=SC2086
    if ! "$cxx" $flags "$src" $sources -o "$work/fuzzer" 2>"$work/build.log"; then
        echo "$name: build failed"; cat "$work/build.log"; status=1; continue
    fi
    seeds="fuzz/corpus/$name"
    [ -d "$seeds" ] || seeds=""
    # New inputs go to the work corpus; the seeds in the tree stay as they are.
    "$work/fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" $seeds >"$work/log" 2>&1
    rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
    if [ "$rc" -eq 0 ]; then
        echo "$name: ${runs:-?} runs in ${seconds} s, no finding"
    else
        echo "$name: FAILED after ${runs:-?} runs (exit $rc); log $work/log"
        grep -E 'ERROR|SUMMARY|deadly signal|Test unit written' "$work/log" | head -n 20
        status=1
    fi
done
exit "$status"
