#!/usr/bin/env bash
# The Windows job: cross-builds kelvo with mingw-w64 (warnings as errors), then
# runs the cross-built tests under Wine on a private Xvfb display, then the
# differential test (the same drawing cases through the stand-in, natively,
# and through the Windows build under Wine, pixels compared:
# tests/differential/), then the demo check (tools/windows-demo-check.sh). Installs the Debian packages it
# needs with apt-get when they are missing. tools/test.sh runs it after the
# Linux test runs, so it is part of CI.
#
# Each run makes a fresh Wine prefix in a temporary folder, one persistent
# wineserver and one Xvfb for the whole run, stops them by pid and with
# `wineserver -k` on the way out (also on failure or Ctrl-C) and removes the
# prefix. Exits non-zero when the build, a test, the differential test or the
# demo check fails; the
# tails of the job's logs are then printed too, since a CI machine keeps no files.
#
# Environment:
#   KELVO_WIN_BUILD_DIR        build folder (default build/win); logs go to its windows-logs/
#   KELVO_WINDOWS_DEMO_CHECK   run | skip (default run)
#   WINEDEBUG                  Wine's debug channels (default -all: quiet and faster)
#
# Limits: Linux (reads /proc), Debian 12's Wine 8, 64-bit only (the programs
# are x86_64); needs root or sudo only to install packages.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
source tools/builds.sh

build_dir=${KELVO_WIN_BUILD_DIR:-build/win}
demo_check=${KELVO_WINDOWS_DEMO_CHECK:-run}
jobs=$(nproc 2>/dev/null || echo 2)
# fonts-wine: Wine's stand-ins for the Windows system fonts, which text output needs.
# x11-apps: xwd; x11-utils: xwininfo and xev; python3 reads the window dumps.
packages=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine wine64 fonts-wine xvfb xdotool x11-apps
          x11-utils python3)

case $demo_check in
  run | skip) ;;
  *) echo "kelvo: KELVO_WINDOWS_DEMO_CHECK must be run or skip, not '$demo_check'" >&2; exit 2 ;;
esac

# Prints how long the named phase took, for the CI log.
phase_start=$SECONDS
phase_done() {
  echo "kelvo: $1 took $((SECONDS - phase_start)) s"
  phase_start=$SECONDS
}

# Installs the packages of the list that this machine lacks.
install_missing_packages() {
  local missing=() package sudo=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  echo "kelvo: installing missing Debian packages: ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  # NOTE: Wine's recommended packages (32-bit Wine, Mesa, sound, printing) are
  # not needed to run 64-bit console and GDI programs, and are slow to install.
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds everything that a Windows build has, warnings as errors.
cross_build() {
  cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64.cmake" \
    -DKELVO_WERROR=ON -DKELVO_BUILD_BENCH=OFF >"$logs/configure.log"
  cmake --build "$build_dir" -j "$jobs"
}

session=""
xvfb_pid=""
wineserver_pid=""
wineserver_dir=""

# Stops the Wine session and the display, and removes the prefix; safe to call at any point.
stop_session() {
  if [[ -n $wineserver_pid ]]; then
    wineserver -k >>"$logs/wineserver.log" 2>&1 || true
    wait_for_exit "$wineserver_pid" 10 || kill -KILL "$wineserver_pid" 2>/dev/null || true
    wait "$wineserver_pid" 2>/dev/null || true
    wineserver_pid=""
  fi
  # The server leaves its folder (a lock file) behind, in a folder made for it.
  if [[ $wineserver_dir == /*/server-* ]]; then
    rm -rf "$wineserver_dir"
    rmdir "$(dirname "$wineserver_dir")" 2>/dev/null || true
    wineserver_dir=""
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
  if [[ -n $session ]]; then
    rm -rf "$session"
    session=""
  fi
}

# Waits up to $2 seconds for process $1 to end; fails if it is still there.
wait_for_exit() {
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Waits up to $2 seconds for file $1 to exist and hold something.
wait_for_file() {
  local deadline=$((SECONDS + $2))
  until [[ -s $1 ]]; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Starts Xvfb on a free display, one persistent wineserver, and a fresh prefix.
start_session() {
  session=$(mktemp -d /tmp/kelvo-wine.XXXXXX)
  # -displayfd lets Xvfb pick a free display number and tell it when it is ready.
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$session/display" >"$logs/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for_file "$session/display" 15 || { echo "kelvo: Xvfb did not start (see $logs/xvfb.log)" >&2; return 1; }
  DISPLAY=":$(tr -d '[:space:]' <"$session/display")"
  export DISPLAY

  export WINEPREFIX=$session/prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
  # An empty override keeps wineboot from offering to install Mono and Gecko.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -f -p >"$logs/wineserver.log" 2>&1 &
  wineserver_pid=$!
  # NOTE: a Wine program that finds no server starts one of its own, which
  # would replace the persistent one. The server works in its own folder (its
  # place differs between Wine builds) and is ready once its socket is there.
  local deadline=$((SECONDS + 15))
  until [[ -S /proc/$wineserver_pid/cwd/socket ]]; do
    if ((SECONDS >= deadline)) || ! kill -0 "$wineserver_pid" 2>/dev/null; then
      echo "kelvo: wineserver did not start (see $logs/wineserver.log)" >&2
      return 1
    fi
    sleep 0.1
  done
  wineserver_dir=$(readlink "/proc/$wineserver_pid/cwd")

  # The limits keep a stuck prefix set-up from holding CI until its own limit.
  timeout 180 wineboot -i >"$logs/wineboot.log" 2>&1 ||
    { echo "kelvo: wineboot failed or took over 180 s (see $logs/wineboot.log)" >&2; return 1; }
  # NOTE: with no window manager, Wine waits 2 s on every hide of a managed
  # window; unmanaged windows need no window manager.
  timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$logs/wineboot.log" 2>&1 ||
    { echo "kelvo: setting up the X11 driver failed (see $logs/wineboot.log)" >&2; return 1; }
  kill -0 "$wineserver_pid" 2>/dev/null || { echo "kelvo: the persistent wineserver has gone" >&2; return 1; }
}

# Prints the end of each of the job's logs but the test and differential logs,
# whose failures have already been shown.
show_log_tails() {
  local log
  for log in "$logs"/*.log; do
    [[ -s $log && $log != */ctest.log && $log != */differential.log ]] || continue
    echo "kelvo: --- the end of $log ---"
    tail -n 30 "$log"
  done
}

# The exit handler: stops the session, and on failure shows the logs' tails.
on_exit() {
  local status=$?
  stop_session
  if ((status != 0)); then show_log_tails >&2; fi
}

# The stand-in's side of the differential test: its program in the plain
# test build (tools/builds.sh), built alone if that build is not there yet.
build_native_side() {
  configure_build plain
  cmake --build "$(build_dir plain)" --target figure_cases -j "$jobs"
}

run_differential() {
  # NOTE: output goes to a pipe and a file, as for the tests.
  python3 "$repo/tests/differential/compare_with_wine.py" "$(build_dir plain)/tests/differential/figure_cases" \
    "$build_dir/tests/differential/figure_cases.exe" 2>&1 | tee "$logs/differential.log"
}

run_tests() {
  local status=0
  # NOTE: output goes to a pipe and a file: Wine writes far slower to /dev/null.
  ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 120 2>&1 | tee "$logs/ctest.log" ||
    status=$?
  return "$status"
}

mkdir -p "$build_dir"
logs=$(cd "$build_dir" && pwd)/windows-logs
rm -rf "$logs"
mkdir -p "$logs"
trap on_exit EXIT
trap 'exit 130' INT TERM

install_missing_packages
phase_done "installing packages"
cross_build
build_native_side
phase_done "the cross-build and the stand-in's differential program"
start_session
phase_done "starting Xvfb, wineserver and the prefix"
status=0
run_tests || status=$?
phase_done "the tests under Wine"
run_differential || status=1
phase_done "the differential test"
if [[ $demo_check == run ]]; then
  bash "$repo/tools/windows-demo-check.sh" "$build_dir/demo/demo.exe" "$logs" || status=1
  phase_done "the demo check"
else
  echo "kelvo: demo check skipped (KELVO_WINDOWS_DEMO_CHECK=run turns it on)"
fi
stop_session
phase_done "stopping the session"
if ((status != 0)); then
  echo "kelvo: the Windows job failed; logs are in $logs" >&2
  exit 1
fi
echo "kelvo: the Windows job passed"
