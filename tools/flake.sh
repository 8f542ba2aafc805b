#!/usr/bin/env bash
# Measures flakiness: runs the whole test suite N times (default 10) in the
# plain and the ThreadSanitizer builds while another process keeps one core
# busy, then prints, for each build, how many runs were clean and every test
# that failed, with its output.
#
# Usage: tools/flake.sh [runs] [builds...]     (builds: plain tsan asan; default plain tsan)
# KELVO_FLAKE_LOAD=none runs without the load. Logs stay in build/flake/.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
shift || true
builds=("$@")
((${#builds[@]})) || builds=(plain tsan)
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [runs] [plain|tsan|asan ...]" >&2; exit 2; }

tools/deps.sh flake
source tools/builds.sh

for build in "${builds[@]}"; do
  echo "kelvo: building $(build_dir "$build") ($build)"
  configure_and_build "$build" >/dev/null
done

logs=build/flake
rm -rf "$logs"
mkdir -p "$logs"

load_pid=
stop_load() { if [[ -n $load_pid ]]; then kill "$load_pid" 2>/dev/null || true; wait "$load_pid" 2>/dev/null || true; fi; }
trap stop_load EXIT
if [[ ${KELVO_FLAKE_LOAD:-cpu} != none ]]; then
  # One busy worker: on a 2-core machine the tests get what one core leaves.
  stress-ng --cpu 1 --timeout 0 --quiet &
  load_pid=$!
fi

# failed_tests LOG: the names of the tests a ctest log reports as failed.
failed_tests() {
  sed -n '/^The following tests FAILED:/,$p' "$1" | sed -n 's/^[[:space:]]*[0-9]\+ - \(.*\) (.*)$/\1/p'
}

# test_output LOG NAME: the lines ctest printed for one failed test (its status line and output).
test_output() {
  awk -v name="$2" '
    /^[[:space:]]*Start [0-9]+: / || /^The following tests FAILED:/ || /tests passed, / { inside = 0 }
    /^[[:space:]]*[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      status = $0
      sub(/^[[:space:]]*[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", status)
      inside = index(status, name " ") == 1
    }
    inside' "$1"
}

status=0
for build in "${builds[@]}"; do
  clean=0
  for ((run = 1; run <= runs; run++)); do
    log=$logs/$build-$run.log
    if run_ctest "$build" --output-on-failure >"$log" 2>&1; then
      clean=$((clean + 1))
      echo "kelvo: $build run $run/$runs clean"
    else
      echo "kelvo: $build run $run/$runs FAILED: $(failed_tests "$log" | tr '\n' ' ')"
    fi
  done
  echo "kelvo: === $build: $clean clean runs of $runs ==="
  ((clean == runs)) || status=1
  for log in "$logs/$build"-*.log; do
    while IFS= read -r name; do
      echo "--- $name (${log#"$logs/"}) ---"
      test_output "$log" "$name"
    done < <(failed_tests "$log")
  done
done
exit "$status"
