#!/bin/sh
# The man pages render without a troff warning; each lists exactly the options that its
# program's --help lists, so that neither falls behind the other; labels are shown as the user
# sees them, without the "&" that marks a mnemonic; and parvolin's page names every button of
# the main window.
#
#   man_pages_test.sh PACKAGING_DIR PARVOLIN SIMCONTROLLER SOURCE_DIR
set -eu
dir=$1
source=$4
command -v groff >/dev/null || { echo "man_pages_test: groff is missing"; exit 77; }
status=0
complain() {
    echo "$*" >&2
    status=1
}
check() {
    page=$dir/$1.1
    shift
    if ! warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -K utf8 -ww -z "$page" 2>&1) || [ -n "$warnings" ]; then
        complain "$page: $warnings"
    fi
    listed=$(env -u DISPLAY -u WAYLAND_DISPLAY "$@" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
    for option in $listed; do
        escaped=$(printf '%s' "$option" | sed 's/-/\\\\-/g')
        grep -q -- "$escaped" "$page" || complain "$page does not mention $option"
    done
    for option in $(grep -o -- '\\-\\-[a-z][a-z\\-]*[a-z]' "$page" | sed 's/\\//g' | sort -u); do
        printf '%s\n' "$listed" | grep -qx -- "$option" || complain "$page names $option, which --help does not list"
    done
    if grep -n '[^\\]&' "$page" >&2; then
        complain "$page shows a mnemonic's \"&\""
    fi
}
check parvolin "$2"
check parvolin-simcontroller "$3"
# The template's buttons, and those the main window adds in its own files.
labels=$(grep -oh 'Kind::Button, [^"]*"[^"]*"' "$source/res/MainDialog.cpp" "$source"/app/TerminalDlg*.cpp \
    | sed 's/.*"\(.*\)"$/\1/; s/&//')
[ -n "$labels" ] || complain "no button labels found in $source"
for label in $labels; do
    grep -q -- "\\\\(lq$label\\\\(rq" "$dir/parvolin.1" || complain "parvolin.1 does not name the button $label"
done
exit $status
