#!/bin/sh
# Installs the Debian packages that building, running and testing need; does nothing when all are there.
set -eu
packages="cmake make g++ pkg-config qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins libqt6svg6 fonts-wqy-microhei \
libgtest-dev libgmock-dev libmodbus-dev socat xvfb xauth libbenchmark-dev xdotool libpcap-dev libudev-dev"
# FUSE, for a test folder whose writes never complete (tests/support/StallFs.cpp).
packages="$packages libfuse3-dev"
# Qt's translations of its standard dialogs, which the program loads for the user's locale.
packages="$packages qt6-translations-l10n"
# groff checks the man pages (tests/packaging).
packages="$packages groff-base"
# tshark reads the pcap export back as Wireshark does (tests/linelog).
packages="$packages tshark"
# The locale sources from which a test builds the locale it needs.
packages="$packages locales"
[ "$#" -gt 0 ] && packages="$packages $*"

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing:$missing"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
