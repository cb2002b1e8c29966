#!/bin/sh
# jalv runs the LV2 plug-in on a dummy JACK server of this run's own:
# its ports appear in JACK and a control set on the command line reaches
# the next-step output, which jalv's console reads back.
#   sh tests/lv2/jalv-test.sh BUNDLE_PARENT_DIR PLUGIN_URI
set -u
bundles=$1
uri=$2
server="pwtest-jalv-$$"
work=$(mktemp -d)
jackd_pid=""
jalv_pid=""

stop() {
    # SIGTERM first, and wait: a killed server leaves its shared memory behind.
    for pid in $jalv_pid $jackd_pid; do
        kill -TERM "$pid" 2>/dev/null
        n=0
        while kill -0 "$pid" 2>/dev/null && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
        if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null; fi
        wait "$pid" 2>/dev/null
    done
    jalv_pid=""; jackd_pid=""
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM

# Poll by the clock with a generous deadline: CI runs every test at once.
wait_for() {
    deadline=$(($(date +%s) + 30))
    while [ "$(date +%s)" -lt $deadline ]; do
        if eval "$1"; then return 0; fi
        sleep 0.2
    done
    return 1
}

# A stale registry from a killed server makes every later server and client
# hang; only when no server runs at all can it be removed safely.
if ! pgrep -x jackd >/dev/null 2>&1; then
    rm -f /dev/shm/jack-shm-registry /dev/shm/jack_sem.* /dev/shm/jack_db-* 2>/dev/null
fi

jackd -n "$server" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
if ! wait_for 'jack_lsp -s "$server" >/dev/null 2>&1'; then
    echo "the JACK server $server does not answer"; cat "$work/jackd.log"; exit 1
fi

# jalv reads commands from its standard input: keep it open while it runs.
# Its prints go to a file: line-buffered, so they can be read as they come.
mkfifo "$work/in"
exec 3<>"$work/in"
LV2_PATH="$bundles" JACK_DEFAULT_SERVER="$server" \
    stdbuf -oL jalv -n pwjalv -x -p -c next_step=3 "$uri" <"$work/in" >"$work/jalv.log" 2>&1 &
jalv_pid=$!

status=0
for port in in_l in_r out_l out_r midi_in midi_out; do
    if ! wait_for 'jack_lsp -s "$server" 2>/dev/null | grep -qx "pwjalv:$port"'; then
        echo "no JACK port pwjalv:$port"; status=1
    fi
done
# The console's "monitors" command prints the output controls.
if ! wait_for 'echo monitors >&3; sleep 0.3; grep -q "next_step_out = 3" "$work/jalv.log"'; then
    echo "next_step_out did not follow next_step=3"; status=1
fi
if ! kill -0 "$jalv_pid" 2>/dev/null; then echo "jalv ended early"; status=1; fi
[ $status -eq 0 ] || cat "$work/jalv.log"
exit $status
