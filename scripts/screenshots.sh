#!/bin/sh
# Makes the README's pictures again from the built program, driven by keys as a user drives it,
# on a virtual X server of its own with a small window manager for the window frames, on the
# simulated controller (every tenth reply with a wrong CRC, every seventh request unanswered):
#
#   docs/port-sheet.png     the port settings sheet as it opens
#   docs/main-window.png    the main window after a MODBUS request and its reply
#   docs/frame-window.png   the frame window after 20 s of polling every 100 ms, its reply
#                           time-out at 50 ms
#
#   scripts/screenshots.sh [BUILD]     BUILD is the build directory, "build" by default
#
# Prints the controller's counts at the end, to compare with the frame window's statistics.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
app=$build/app/parvolin
controller=$build/tools/parvolin-simcontroller
for program in "$app" "$controller"; do
    if [ ! -x "$program" ]; then
        echo "screenshots.sh: $program is missing; build first (make build)" >&2
        exit 1
    fi
done
scripts/install-deps.sh scrot openbox

dir=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits up to five seconds for a test to pass: until_ready TEST...
until_ready() {
    tries=0
    until "$@"; do
        if [ "$tries" -ge 50 ]; then
            echo "screenshots.sh: timed out waiting for: $*" >&2
            exit 1
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
pids="$!"
until_ready test -s "$dir/display"
export DISPLAY=":$(cat "$dir/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# Qt's own buttons (OK, Cancel...) in English, as on the pictures so far.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
openbox >"$dir/openbox.log" 2>&1 &
pids="$! $pids"
desktop_pids=$pids

"$controller" --link "$dir/com1" --counts "$dir/counts" --delay 5 --bad-check 10 --no-reply 7 \
    >/dev/null &
controller_pid=$!
pids="$controller_pid $pids"
until_ready test -L "$dir/com1"
printf '[PORTS]\nCOM1=%s\n' "$dir/com1" >"$dir/parvolin.INI"
XDG_CONFIG_HOME=$dir "$app" &
app_pid=$!
pids="$app_pid $pids"

# Shoots the focused window, its frame included, once what it shows has settled.
shoot() {
    sleep 1
    scrot --focused --border --overwrite "$1"
}

sheet=$(xdotool search --sync --onlyvisible --pid "$app_pid" | head -n 1)
xdotool windowactivate --sync "$sheet"
shoot docs/port-sheet.png
xdotool key Return

main=$(xdotool search --sync --onlyvisible --name '^COM1 ' | head -n 1)
xdotool windowactivate --sync "$main"
# The send text has the focus; six steps on is the check list, twelve the echo check box.
xdotool type --delay 20 '\01\03\00\00\00\02'
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab Down alt+a
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab space
# The frame window opens before the first send; it would show the line since the port opened all the same.
xdotool key alt+f
frames=$(xdotool search --sync --onlyvisible --name '^帧$' | head -n 1)
# A reply time-out below the sending interval, so that a request left unanswered has timed out
# before the next one goes.
xdotool windowactivate --sync "$frames"
xdotool key --delay 50 alt+w ctrl+a
xdotool type --delay 20 50
xdotool key Tab
xdotool windowactivate --sync "$main"
xdotool key alt+s
shoot docs/main-window.png

# The focus is still on the echo check box: nine steps back, past the template's controls, is
# 连续发送, which asks for the interval.
xdotool key --delay 50 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab \
    shift+Tab shift+Tab space
sleep 1
xdotool key --delay 50 ctrl+a
xdotool type --delay 20 100
xdotool key Return
sleep 20
xdotool key space
sleep 2
xdotool windowactivate --sync "$frames"
shoot docs/frame-window.png

xdotool windowactivate --sync "$main"
xdotool key Escape
wait "$app_pid" || true
kill "$controller_pid"
wait "$controller_pid" || true
pids=$desktop_pids
echo "simulated controller: $(cat "$dir/counts")"
