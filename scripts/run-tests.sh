#!/bin/bash
# Runs ctest in the build directory $1 and prints only failures and the closing summary.
set -o pipefail
cd "$1" || exit 1
shift
QT_QPA_PLATFORM=offscreen ctest --output-on-failure "$@" | grep -v -E '^ *(Start +[0-9]+:|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed)'
