#!/bin/sh
# Starts Parvolin against the simulated controller: the controller makes a virtual serial line,
# and a private configuration directory maps COM1 to it. The scan list made for the controller,
# examples/simcontroller-scan.json, opens in its window. Both programs end, and the directory
# goes, when the window closes or this script is interrupted; the controller's counts of what
# it did are printed then.
#
#   scripts/run.sh [BUILD]     BUILD is the build directory, "build" by default
#
# PARVOLIN_BIN names another program to start in place of BUILD/app/parvolin; SIM_OPTIONS are
# passed to the controller, word by word.
set -eu
build=${1:-build}
app=${PARVOLIN_BIN:-$build/app/parvolin}
controller=$build/tools/parvolin-simcontroller
example=$(cd "$(dirname "$0")/.." && pwd)/examples/simcontroller-scan.json
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "run.sh: Parvolin needs a graphical session; neither DISPLAY nor WAYLAND_DISPLAY is set" >&2
    exit 1
fi
for program in "$app" "$controller"; do
    if [ ! -x "$program" ]; then
        echo "run.sh: $program is missing; build first (make build)" >&2
        exit 1
    fi
done

dir=$(mktemp -d "${XDG_RUNTIME_DIR:-/tmp}/parvolin-run.XXXXXX")
controller_pid=""
app_pid=""
cleanup() {
    for pid in $app_pid $controller_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ -s "$dir/counts" ]; then
        echo "simulated controller: $(cat "$dir/counts")"
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

printf '[PORTS]\nCOM1=%s\n' "$dir/com1" >"$dir/parvolin.INI"
"$controller" --link "$dir/com1" --counts "$dir/counts" ${SIM_OPTIONS:-} >/dev/null &
controller_pid=$!

# The controller publishes the link once its line is ready; give it five seconds.
tries=0
until [ -L "$dir/com1" ]; do
    if ! kill -0 "$controller_pid" 2>/dev/null || [ "$tries" -ge 50 ]; then
        echo "run.sh: the simulated controller did not start" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done

# In the background, so that a signal to this script is handled at once and ends both.
XDG_CONFIG_HOME=$dir "$app" --scan-list "$example" &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=""
exit "$status"
