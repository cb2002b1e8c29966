#!/bin/sh
# Installs everything the build, the tests and the tools need on Debian 12.
# Safe to run again: apt-get skips what is already there.
set -eu
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

# The 32-bit build links against the i386 X libraries; the i386 C++ runtime
# is what the i386 package's Depends is derived from (the multilib compiler
# links its own copy in /usr/lib32).
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
    ca-certificates build-essential cmake pkg-config g++ g++-multilib \
    clang libclang-rt-14-dev \
    googletest libgtest-dev libgmock-dev libbenchmark-dev \
    libx11-dev libxext-dev libxinerama-dev libxpm-dev libxmu-dev libxtst-dev libxfixes-dev \
    libx11-xcb-dev libxcb1-dev \
    libx11-dev:i386 libxext-dev:i386 libxinerama-dev:i386 libxpm-dev:i386 \
    libxmu-dev:i386 libxtst-dev:i386 libx11-xcb-dev:i386 libxcb1-dev:i386 libxfixes-dev:i386 \
    libstdc++6:i386 \
    xvfb xserver-xephyr xauth xfonts-base xfonts-75dpi xfonts-100dpi x11-apps x11-utils \
    imagemagick fonts-dejavu-core python3 locales clang-format
# A real host for the tests: Ardour 7 brings its plug-in scanner
# (/usr/lib/ardour7/ardour-vst-scanner) and the headless ardour7-lua.
$SUDO apt-get install -y -q --no-install-recommends ardour
# The other real hosts the GUI tests drive, the JACK server Qtractor and jalv
# need, input injection for them, and what the LV2 plug-in and the package
# checks are built and judged with.
$SUDO apt-get install -y -q --no-install-recommends \
    qtractor muse jackd2 jalv xdotool \
    lv2-dev liblilv-dev lilv-utils lintian debootstrap dpkg-dev fakeroot

# A locale with a decimal comma, for tests that text parsing ignores the locale.
if ! locale -a | grep -qix 'de_DE.utf8'; then
    $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
