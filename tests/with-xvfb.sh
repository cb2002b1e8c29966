#!/bin/sh
# Runs a command under an X server of its own: starts Xvfb on a free display
# number, waits until it answers, runs the command, stops the server.
#
# A number that looks free may be taken by a test starting at the same
# moment; only one server gets it and the other exits. So the test runs only
# once its own server has written its number (-displayfd: it does so when it
# accepts connections), and tries the next number when its server died.
# Numbers start at 100: the low ones are left to desktops, and to tests
# without a server of their own, which must find none at :0.
set -u
numfile=$(mktemp)
xpid=
trap '[ -n "$xpid" ] && kill $xpid 2>/dev/null; wait 2>/dev/null; rm -f "$numfile"' EXIT INT TERM
n=$(( ($$ % 400) + 100 ))
tries=0
while :; do
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    : >"$numfile"
    Xvfb ":$n" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$numfile" >/dev/null 2>&1 &
    xpid=$!
    # Generous: a loaded machine starts many servers at once.
    i=0
    while ! grep -q "^$n\$" "$numfile" && kill -0 $xpid 2>/dev/null && [ $i -lt 1200 ]; do
        i=$((i + 1))
        sleep 0.05
    done
    grep -q "^$n\$" "$numfile" && break
    kill $xpid 2>/dev/null
    wait $xpid 2>/dev/null
    xpid=
    tries=$((tries + 1))
    if [ $tries -ge 20 ]; then
        echo "with-xvfb: no Xvfb started" >&2
        exit 1
    fi
    n=$((n + 1))
done
DISPLAY=":$n" "$@"
