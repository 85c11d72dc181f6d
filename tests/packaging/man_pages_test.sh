#!/bin/sh
# The man pages render without a troff warning, and each lists every option that its
# program's --help lists, so that neither falls behind the other.
#
#   man_pages_test.sh PACKAGING_DIR PARVOLIN SIMCONTROLLER
set -eu
dir=$1
command -v groff >/dev/null || { echo "man_pages_test: groff is missing"; exit 77; }
status=0
check() {
    page=$dir/$1.1
    shift
    if ! warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -K utf8 -ww -z "$page" 2>&1) || [ -n "$warnings" ]; then
        echo "$page: $warnings" >&2
        status=1
    fi
    for option in $(env -u DISPLAY -u WAYLAND_DISPLAY "$@" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        escaped=$(printf '%s' "$option" | sed 's/-/\\\\-/g')
        if ! grep -q -- "$escaped" "$page"; then
            echo "$page does not mention $option" >&2
            status=1
        fi
    done
}
check parvolin "$2"
check parvolin-simcontroller "$3"
exit $status
