#!/usr/bin/env bash
# Builds the demo (or, given its name, one of the examples) and runs it,
# leaving a screenshot of its window in build/demo/<name>.png. Installs what
# it needs first.
#
#   tools/demo.sh [demo|gallery|bouncing_ball|paint|arrow_keys]
#
# On an X display, from a terminal, the program runs there: its window takes
# the terminal's place until you press its key to end it. Otherwise it runs in
# an xterm on a virtual display (Xvfb); the script drives the interactive
# examples a little (paint gets a few strokes, arrow_keys a key held), takes
# the screenshot and presses the ending key itself.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:-demo}
case $name in
  demo) program=build/demo/demo/demo ;;
  gallery|bouncing_ball|paint|arrow_keys) program=build/demo/examples/$name ;;
  *) echo "usage: $0 [demo|gallery|bouncing_ball|paint|arrow_keys]" >&2; exit 2 ;;
esac
# The key that ends the program, as xdotool names it, and as a person reads it.
case $name in
  paint) end_key=q; end_hint="press q" ;;
  arrow_keys) end_key=Escape; end_hint="press Escape" ;;
  *) end_key=space; end_hint="press a key" ;;
esac

# stroke <window> <colour key> <x y>...: paint's colour chosen, then a drag
# with the left button through the points (window coordinates).
stroke() {
  local window=$1 key=$2
  shift 2
  xdotool key --window "$window" "$key"
  # NOTE: paint reads keys and the mouse from two queues; the colour must
  # have changed before the drag comes.
  sleep 0.2
  local steps=(mousemove --window "$window" "$1" "$2" mousedown 1)
  shift 2
  while (($#)); do
    steps+=(mousemove --window "$window" "$1" "$2" sleep 0.02)
    shift 2
  done
  xdotool "${steps[@]}" mouseup 1
}

# drive_<name> <window>: what the script does with an interactive example
# before its screenshot. An example with none is shot as it starts.
drive_paint() {
  xdotool windowfocus --sync "$1"
  stroke "$1" 3 40 420 600 420                                    # green ground
  stroke "$1" 2 200 420 200 280 360 280 360 420                   # a red house
  stroke "$1" 5 180 290 280 200 380 290                           # its yellow roof
  stroke "$1" 4 260 420 260 350 300 350 300 420                   # a blue door
  stroke "$1" 6 500 80 530 110 500 140 470 110 500 80             # a magenta kite
  stroke "$1" 1 500 140 480 200 510 260 470 330                   # its white string
}
drive_arrow_keys() {
  xdotool windowfocus --sync "$1" keydown Right sleep 0.6 keyup Right keydown Up sleep 0.5 keyup Up
}
tools/deps.sh demo

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/demo -G Ninja -DKELVO_BUILD_TESTS=OFF -DKELVO_BUILD_BENCH=OFF >/dev/null
cmake --build build/demo -j "$jobs" --target "$name" window_screenshot

screenshot_tool=build/demo/tools/screenshot/window_screenshot
shot=build/demo/$name.png
rm -f "$shot"

if [[ -n "${DISPLAY:-}" && -t 0 ]] && xdpyinfo >/dev/null 2>&1; then
  echo "kelvo: running $program on $DISPLAY; $end_hint in its window to end it"
  "$screenshot_tool" Kelvo "$shot" 30 >/dev/null &
  shooter=$!
  status=0
  "$program" || status=$?
  wait "$shooter" || true
  echo "kelvo: $name ended with status $status"
else
  work=$(mktemp -d)
  xvfb=""
  terminal=""
  cleanup() {
    [[ -n "$terminal" ]] && kill "$terminal" 2>/dev/null || true
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
  }
  trap cleanup EXIT
  # Xvfb picks a free display number and writes it to descriptor 3.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  if [[ ! -s "$work/display" ]]; then
    echo "kelvo: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
  echo "kelvo: running $program in an xterm on the virtual display $DISPLAY"
  xterm -geometry 80x24+40+40 -e "$program" 2>"$work/xterm.log" &
  terminal=$!
  window=$("$screenshot_tool" Kelvo "$shot" 30)
  if [[ $(type -t "drive_$name") == function ]]; then
    "drive_$name" "$window"
    "$screenshot_tool" Kelvo "$shot" 5 >/dev/null
  fi
  # NOTE: the program ends on the key's press; its release then finds no window,
  # which xdotool reports as an error.
  xdotool key --window "$window" "$end_key" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$terminal" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$terminal" 2>/dev/null; then
    echo "kelvo: $name did not end after the key press" >&2
    exit 1
  fi
  terminal=""
  echo "kelvo: $name ended after the key press"
fi
if [[ -s "$shot" ]]; then
  echo "kelvo: screenshot of the window in $shot"
else
  echo "kelvo: no screenshot was taken" >&2
  exit 1
fi
