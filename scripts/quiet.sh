#!/bin/sh
# Runs a command and prints its output only when it fails, with the command's exit status.
log=$(mktemp)
"$@" >"$log" 2>&1
status=$?
if [ "$status" -eq 0 ]; then
    rm -f "$log"
    exit 0
fi
cat "$log"
rm -f "$log"
exit $status
