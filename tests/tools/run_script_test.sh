#!/bin/sh
# Runs scripts/run.sh with stand-ins for the window program: one checks what the script set up,
# that it was asked to open the example scan list, and asks the simulated controller for two
# registers through COM1, after which the script prints the controller's counts; one waits
# until the script is stopped. Without a display the
# script says so and starts nothing. Afterwards no process of the run and no run directory may
# be left.
#
#   run_script_test.sh RUN_SH BUILD_DIR
set -eu
run_sh=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" RESULT_DIR="$work"
export EXAMPLE="$(cd "$(dirname "$run_sh")/.." && pwd)/examples/simcontroller-scan.json"
# The stand-ins need no display, but the script looks for one.
export QT_QPA_PLATFORM=offscreen

fail() {
    echo "run_script_test: $*" >&2
    exit 1
}

cat >"$work/talker" <<'STANDIN'
#!/bin/sh
set -eu
dir=$XDG_CONFIG_HOME
echo "$dir" >"$RESULT_DIR/dir"
[ "$#" -eq 2 ] && [ "$1" = --scan-list ] && [ "$2" -ef "$EXAMPLE" ] \
    || { echo "talker: asked '$*', not the example scan list" >&2; exit 1; }
grep -qx '\[PORTS\]' "$dir/parvolin.INI"
grep -qx "COM1=$dir/com1" "$dir/parvolin.INI"
[ -L "$dir/com1" ]
stty -F "$dir/com1" raw -echo
exec 3<>"$dir/com1"
# Read holding registers 0-1 of slave 1, CRC C4 0B.
printf '\001\003\000\000\000\002\304\013' >&3
reply=$(timeout 2 od -An -tx1 -N9 <&3 | tr -d ' \n')
case $reply in
010304????????????) echo ok >"$RESULT_DIR/ok" ;;
*) echo "talker: reply '$reply'" >&2; exit 1 ;;
esac
STANDIN

cat >"$work/waiter" <<'STANDIN'
#!/bin/sh
echo "$XDG_CONFIG_HOME" >"$RESULT_DIR/dir"
echo $$ >"$RESULT_DIR/pid"
exec sleep 30
STANDIN
chmod +x "$work/talker" "$work/waiter"

# Fails when a process whose command line mentions the run directory is still there.
check_nothing_left() {
    dir=$(cat "$work/dir")
    [ ! -e "$dir" ] || fail "$dir is left behind"
    [ -z "$(ls -A "$work/runtime")" ] || fail "the runtime directory is not empty"
    for cmdline in /proc/[0-9]*/cmdline; do
        case $(tr '\0' ' ' <"$cmdline" 2>/dev/null) in
        *"$dir"*) fail "a process is left behind: ${cmdline%/cmdline}" ;;
        esac
    done
}

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PARVOLIN_BIN="$work/waiter" \
    "$run_sh" "$build" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "run.sh ended with $status without a display"
[ "$(wc -l <"$work/out")" -eq 1 ] && grep -q "graphical session" "$work/out" \
    || fail "without a display run.sh said: $(cat "$work/out")"
[ ! -e "$work/dir" ] || fail "run.sh started the window program without a display"
[ -z "$(ls -A "$work/runtime")" ] || fail "run.sh made a run directory without a display"

PARVOLIN_BIN="$work/talker" "$run_sh" "$build" >"$work/out" || fail "run.sh failed with the talker"
[ -f "$work/ok" ] || fail "the talker got no reply"
grep -q "^simulated controller: requests=1 replies=1 " "$work/out" \
    || fail "run.sh printed no counts: $(cat "$work/out")"
check_nothing_left

rm -f "$work/dir" "$work/pid"
PARVOLIN_BIN="$work/waiter" "$run_sh" "$build" &
run_pid=$!
tries=0
until [ -s "$work/pid" ]; do
    [ "$tries" -lt 50 ] || fail "the waiter did not start"
    tries=$((tries + 1))
    sleep 0.1
done
kill -TERM "$run_pid"
status=0
wait "$run_pid" || status=$?
[ "$status" -eq 143 ] || fail "run.sh ended with $status after TERM"
! kill -0 "$(cat "$work/pid")" 2>/dev/null || fail "the window program is left behind"
check_nothing_left
