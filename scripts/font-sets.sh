#!/bin/sh
# Writes a fontconfig configuration per font set into BUILD/fontsets/SET/fonts.conf:
#   base   the fonts that install-deps.sh installs, alone
#   extra  those and fonts-noto-mono, fonts-dejavu-core and fonts-liberation, with which
#          fontconfig's monospace is a family it does not mark as fixed pitch
# The extra packages are unpacked into BUILD/fontsets, not installed, so the machine's own fonts
# stay as they are. The system's font rules apply to both; the user's own do not.
#
#   scripts/font-sets.sh BUILD
set -eu
build=$(cd "$1" && pwd)
root=$build/fontsets
base_packages="fonts-wqy-microhei"
extra_packages="fonts-noto-mono fonts-dejavu-core fonts-liberation"
quiet="$(cd "$(dirname "$0")" && pwd)/quiet.sh"

# The directories that hold a package's font files.
font_dirs() {
    dpkg -L "$@" | grep -E '\.(ttf|ttc|otf)$' | xargs -n 1 dirname | sort -u
}

unpack_extra() {
    [ -f "$root/unpacked/done" ] && return 0
    rm -rf "$root/debs" "$root/unpacked"
    mkdir -p "$root/debs" "$root/unpacked"
    if ! (cd "$root/debs" && "$quiet" apt-get download $extra_packages); then
        # A fresh machine has no package lists yet.
        sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        "$quiet" $sudo apt-get update
        (cd "$root/debs" && "$quiet" apt-get download $extra_packages)
    fi
    for deb in "$root"/debs/*.deb; do
        dpkg-deb -x "$deb" "$root/unpacked"
    done
    touch "$root/unpacked/done"
}

# write_config SET DIR...
write_config() {
    set_dir=$root/$1
    shift
    mkdir -p "$set_dir"
    {
        echo '<?xml version="1.0"?>'
        echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
        echo '<fontconfig>'
        for dir in "$@"; do
            echo "  <dir>$dir</dir>"
        done
        echo "  <cachedir>$set_dir/cache</cachedir>"
        for rule in /etc/fonts/conf.d/*.conf; do
            case $(basename "$rule") in
            50-user.conf | 51-local.conf) ;;
            *) echo "  <include>$rule</include>" ;;
            esac
        done
        echo '</fontconfig>'
    } >"$set_dir/fonts.conf"
}

unpack_extra
base_dirs=$(font_dirs $base_packages)
write_config base $base_dirs
write_config extra $base_dirs "$root/unpacked/usr/share/fonts"
