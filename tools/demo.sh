#!/usr/bin/env bash
# Builds the demo (or, given "gallery", the gallery example) and runs it,
# leaving a screenshot of its window in build/demo/<name>.png. Installs what
# it needs first.
#
#   tools/demo.sh [demo|gallery]
#
# On an X display, from a terminal, the program runs there: its window takes
# the terminal's place until you press a key. Otherwise it runs in an xterm on
# a virtual display (Xvfb), and the script presses the key itself once the
# screenshot is taken.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:-demo}
case $name in
  demo) program=build/demo/demo/demo ;;
  gallery) program=build/demo/examples/gallery ;;
  *) echo "usage: $0 [demo|gallery]" >&2; exit 2 ;;
esac
tools/deps.sh demo

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/demo -G Ninja -DKELVO_BUILD_TESTS=OFF -DKELVO_BUILD_BENCH=OFF >/dev/null
cmake --build build/demo -j "$jobs" --target "$name" window_screenshot

screenshot_tool=build/demo/tools/screenshot/window_screenshot
shot=build/demo/$name.png
rm -f "$shot"

if [[ -n "${DISPLAY:-}" && -t 0 ]] && xdpyinfo >/dev/null 2>&1; then
  echo "kelvo: running $program on $DISPLAY; press a key in its window to end it"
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
  # NOTE: the program ends on the key's press; its release then finds no window,
  # which xdotool reports as an error.
  xdotool key --window "$window" space 2>/dev/null || true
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
