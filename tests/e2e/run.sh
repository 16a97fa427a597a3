#!/bin/sh
# Runs one end-to-end test under its own Xvfb display, private D-Bus session
# and AT-SPI bus. Usage: run.sh test_x.py
set -e
TEST="$1"
[ -n "$TEST" ] || { echo "usage: run.sh test.py" >&2; exit 2; }
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d /tmp/e2e.XXXXXX)"
cleanup() {
    # The session bus runs in a process group of its own (its id is the bus's
    # process id), and so does everything it started: the accessibility bus
    # launcher, that bus and the registry on it. The group is ended whole.
    [ -n "$DBUS_SESSION_BUS_PID" ] && kill -- "-$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# The screen is 1280x1024 unless the test asks for another size with a line
# "# e2e-screen: WIDTHxHEIGHT".
SCREEN="$(sed -n 's/^# e2e-screen: *\([0-9][0-9]*x[0-9][0-9]*\) *$/\1/p' "$TEST" | head -n 1)"
[ -n "$SCREEN" ] || SCREEN=1280x1024
export E2E_SCREEN="$SCREEN"

# A display number of our own: Xvfb picks a free one and reports it.
exec 5>"$WORK/display"
Xvfb -displayfd 5 -screen 0 "${SCREEN}x24" -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
i=0
while [ ! -s "$WORK/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
export DISPLAY=":$(cat "$WORK/display")"

# A private session bus, then the accessibility bus on it.
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
eval "$(dbus-launch --sh-syntax)"
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_ACCESSIBILITY=1
export NO_AT_BRIDGE=0
export E2E_WORK="$WORK"
mkdir -p "${E2E_OUT:-$WORK/out}"
export E2E_OUT="${E2E_OUT:-$WORK/out}"
cd "$HERE"
set +e
timeout 540 /usr/bin/python3 "$TEST"
rc=$?
exit $rc
