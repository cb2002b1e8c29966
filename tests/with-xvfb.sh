#!/bin/sh
# Runs a command under an X server of its own: picks a free display number,
# starts Xvfb, waits until it answers, runs the command, stops the server.
set -u
n=$(( ($$ % 400) + 100 ))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null; wait $xpid 2>/dev/null' EXIT INT TERM
i=0
while [ ! -e "/tmp/.X11-unix/X$n" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 $xpid 2>/dev/null; then
        echo "with-xvfb: Xvfb :$n did not start" >&2
        exit 1
    fi
    sleep 0.05
done
DISPLAY=":$n" "$@"
