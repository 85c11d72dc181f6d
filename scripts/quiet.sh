#!/bin/sh
# Runs a command and prints its output only when it fails.
log=$(mktemp)
if "$@" >"$log" 2>&1; then
    rm -f "$log"
    exit 0
fi
status=$?
cat "$log"
rm -f "$log"
exit $status
