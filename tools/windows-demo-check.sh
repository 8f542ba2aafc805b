#!/usr/bin/env bash
# The demo check under Wine: runs demo.exe with a real console window
# (`wine start /wait`) and checks, from the X server's side, what a person
# would see:
#   1. the console window is hidden while the graphics window is up;
#   2. the graphics window shows the white circle of radius 100 at (200, 200)
#      of its client area (window dump read by tests/windows/check_demo_circle.py),
#      with the pointer moved over the window while the check waits for it (see
#      the note at that wait);
#   3. a key sent with xdotool to the focused graphics window ends the demo,
#      with exit status 0;
#   4. the console window is shown again at the graphics window's place
#      (its top-left corner where the graphics window's was).
#
# Usage: tools/windows-demo-check.sh DEMO.exe LOG_DIR
# Runs inside the session of tools/windows-test.sh: DISPLAY and WINEPREFIX
# must name a running Xvfb and a prefix whose X11 driver has Managed=N.
#
# Limits: the windows are told apart by the WM_CLASS Wine gives them, the
# name of the program that owns them (conhost.exe for the console,
# demo.exe for the graphics window); the client area is found from the frame
# (see check_demo_circle.py). An unmanaged window moved from the X side keeps
# its old place for Windows, so the check cannot move the graphics window
# first; it compares the two places as the program left them. When the check
# fails it stops its own helpers, and leaves a hung demo to `wineserver -k` of
# the caller.
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 DEMO.exe LOG_DIR" >&2
  exit 2
fi
demo=$1
logs=$2
repo=$(cd "$(dirname "$0")/.." && pwd)
key=${KELVO_DEMO_KEY:-space}
client_size=${KELVO_DEMO_CLIENT_SIZE:-640x480}
: "${DISPLAY:?run inside tools/windows-test.sh}" "${WINEPREFIX:?run inside tools/windows-test.sh}"
[[ -f $demo ]] || { echo "kelvo: demo check: no $demo" >&2; exit 1; }

demo_pid=""
watcher_pid=""
stop_helpers() {
  for pid in $watcher_pid $demo_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_helpers EXIT

fail() {
  echo "kelvo: demo check FAILED: $*" >&2
  exit 1
}

# Prints the first window of WM_CLASS matching $1 whose title matches $2; with
# $3 = visible, only a viewable one. Fails when there is none.
find_window() {
  local id flags=()
  [[ ${3:-} == visible ]] && flags=(--onlyvisible)
  # NOTE: xdotool 3.20160805 finds nothing when --class and --name are
  # combined with --all, so the title is matched here.
  for id in $(xdotool search "${flags[@]}" --class "$1" 2>/dev/null); do
    if [[ $(xdotool getwindowname "$id" 2>/dev/null) =~ $2 ]]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# Waits up to $1 seconds for find_window with the other arguments to succeed, and prints its window.
wait_for_window() {
  local seconds=$1 deadline
  shift
  deadline=$((SECONDS + seconds))
  until find_window "$@"; do
    ((SECONDS < deadline)) || return 1
    kill -0 "$demo_pid" 2>/dev/null || return 1
    sleep 0.2
  done
}

# Prints "mapped" or "unmapped" for window $1.
map_state() {
  if xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo mapped; else echo unmapped; fi
}

# Prints the top-left corner "X Y" of window $1 on the screen.
window_place() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {print x, y}'
}

# Prints the place "X Y" at which the watched window was first mapped after
# line $3 of xev's log $1, the window being at place $2 when the log began;
# prints nothing if it was not mapped after that line.
place_mapped_after() {
  awk -v place="$2" -v after="$3" '
    /^ConfigureNotify event/ { configure = 1; next }
    configure && match($0, /\(-?[0-9]+,-?[0-9]+\)/) {
      place = substr($0, RSTART + 1, RLENGTH - 2); sub(",", " ", place); configure = 0; next
    }
    NR > after && /^MapNotify event/ { print place; exit }
  ' "$1"
}

echo "kelvo: demo check: starting $demo"
# NOTE: `wine start /wait` gives the program a new console with a window of
# its own; what the program prints goes there, so this log holds only Wine's.
demo_name=$(basename "$demo")
(cd "$(dirname "$demo")" && exec wine start /wait "$demo_name") >"$logs/demo.log" 2>&1 &
demo_pid=$!
demo_name_pattern=${demo_name//./\\.}

console=$(wait_for_window 60 '^conhost\.exe$' "$demo_name_pattern\$") || fail "no console window for the demo appeared"
# Watches the console from here on, so that a show that lasts only until the
# program ends is still seen. stdbuf: xev's log must be complete when it is stopped.
stdbuf -oL xev -id "$console" -event structure >"$logs/console-events.log" 2>&1 &
watcher_pid=$!
# Read once xev listens, so that every later move is in its log.
sleep 0.3
console_place_at_start=$(window_place "$console")

graphics=$(wait_for_window 60 "^$demo_name_pattern\$" '' visible) || fail "no graphics window appeared"
echo "kelvo: demo check: console window $console, graphics window $graphics"

# Checks the last window dump for the circle; with --png, also keeps a picture of it.
circle_check() {
  python3 "$repo/tests/windows/check_demo_circle.py" "$logs/graphics-window.xwd" --client "$client_size" "$@" \
    >"$logs/circle-check.log" 2>&1
}

# Places of the pointer, in the graphics window's X coordinates: inside the
# client area, far from the circle, and taken in turn so that each is a move.
pointer_x=(560 580)
pointer_y=(420 440)

# The window paints itself shortly after it is shown: look again for a while
# before calling it missing.
# NOTE: Wine sends a window's pixels to the X server only from the thread that
# owns the window, when that thread next handles a message or an X event.
# What the demo draws on the window from its main thread after the window
# thread has painted and gone idle waits in Wine's copy of the window until
# then (an idle demo waits for ever); Windows shows it at once. A pointer move
# gives the window thread events to handle (WM_NCHITTEST, WM_SETCURSOR,
# WM_MOUSEMOVE) and makes nothing repaint, on Windows as under Wine: the circle
# still shows only if the demo drew it on the window.
deadline=$((SECONDS + 15))
pointer_moves=0
until xwd -id "$graphics" -silent >"$logs/graphics-window.xwd" 2>>"$logs/demo.log" && circle_check; do
  ((SECONDS < deadline)) || break
  xdotool mousemove --window "$graphics" "${pointer_x[pointer_moves % 2]}" "${pointer_y[pointer_moves % 2]}"
  pointer_moves=$((pointer_moves + 1))
  sleep 0.5
done
circle_check --png "$logs/graphics-window.png" ||
  fail "the circle is not in the graphics window after ${pointer_moves} pointer moves over it:" \
    "$(tail -n 20 "$logs/circle-check.log") (see $logs/graphics-window.png)"
echo "kelvo: demo check: $(cat "$logs/circle-check.log") (after ${pointer_moves} pointer moves over the window)"

[[ $(map_state "$console") == unmapped ]] || fail "the console window is shown while the graphics window is up"
graphics_place=$(window_place "$graphics")
# Events logged from here on happened after the console was seen hidden. The
# pause lets xev write out the events that it has already been sent.
sleep 0.3
hidden_mark=$(wc -l <"$logs/console-events.log")

xdotool windowfocus --sync "$graphics"
xdotool key "$key"
wait_for_exit_seconds=30
deadline=$((SECONDS + wait_for_exit_seconds))
while kill -0 "$demo_pid" 2>/dev/null; do
  ((SECONDS < deadline)) || fail "the demo did not end within ${wait_for_exit_seconds} s of the key '$key'"
  sleep 0.2
done
demo_status=0
wait "$demo_pid" || demo_status=$?
demo_pid=""
((demo_status == 0)) || fail "the demo ended with status $demo_status"

kill "$watcher_pid" 2>/dev/null || true
wait "$watcher_pid" 2>/dev/null || true
watcher_pid=""
shown_at=$(place_mapped_after "$logs/console-events.log" "$console_place_at_start" "$hidden_mark")
[[ -n $shown_at ]] || fail "the console window was not shown again after the graphics window (see $logs/console-events.log)"
[[ $shown_at == "$graphics_place" ]] ||
  fail "the console window was shown again at ($shown_at), the graphics window was at ($graphics_place)"
echo "kelvo: demo check passed (console hidden, circle shown, key '$key' ended the demo, console back at ($shown_at))"
