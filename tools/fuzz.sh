#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with Clang under AddressSanitizer +
# UndefinedBehaviorSanitizer (build/fuzz) and runs each for a bounded time
# with a fixed seed, from a scratch copy of its seed corpus so that the
# committed one does not grow. Fails on any crash, leak, sanitizer report,
# hang or runaway allocation, and says where the input that caused it was
# saved. Installs Clang and its fuzzer runtime first when they are missing.
# Usage: tools/fuzz.sh [SECONDS]   seconds per target (default 35, or
# KELVO_FUZZ_SECONDS); CI runs the default, which keeps the five targets
# under three minutes together. A target's name as further arguments runs only those.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh fuzz

seconds=${1:-${KELVO_FUZZ_SECONDS:-35}}
shift || true
jobs=$(nproc 2>/dev/null || echo 2)
build=build/fuzz
runs=$build/runs

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DKELVO_BUILD_FUZZ=ON -DKELVO_WERROR=ON \
  -DKELVO_BUILD_TESTS=OFF -DKELVO_BUILD_BENCH=OFF -DKELVO_BUILD_DEMO=OFF >/dev/null
cmake --build "$build" -j "$jobs"

if (($# > 0)); then
  targets=("$@")
else
  targets=()
  for corpus in fuzz/*/corpus; do
    targets+=("$(basename "$(dirname "$corpus")")")
  done
fi

# NOTE: halt_on_error makes UBSan's first report end the run as a crash that
# libFuzzer saves; malloc_limit_mb turns one absurd allocation into a report
# of its own instead of the machine's memory running out.
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
failed=()
started=$SECONDS
for target in "${targets[@]}"; do
  scratch=$runs/$target
  rm -rf "$scratch"
  mkdir -p "$scratch/corpus" "$scratch/found"
  cp fuzz/"$target"/corpus/* "$scratch/corpus/"
  echo "kelvo: fuzzing $target for ${seconds}s (log: $scratch/log)"
  if "$build/fuzz/${target}_fuzzer" -seed=1 -max_total_time="$seconds" -max_len=1024 -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix="$scratch/found/" \
    "$scratch/corpus" >"$scratch/log" 2>&1; then
    { grep -E '^stat::number_of_executed_units' "$scratch/log" || true; } | sed 's/^/kelvo:   /'
  else
    failed+=("$target")
    tail -n 40 "$scratch/log" >&2
    saved=("$scratch"/found/*)
    if [[ -e ${saved[0]} ]]; then
      for input in "${saved[@]}"; do
        echo "kelvo: $target failed; the input is saved in $input" >&2
        echo "kelvo:   replay: $build/fuzz/${target}_fuzzer $input" >&2
      done
    else
      echo "kelvo: $target failed without saving an input (see $scratch/log)" >&2
    fi
  fi
done
echo "kelvo: fuzzing took $((SECONDS - started))s"
if ((${#failed[@]} > 0)); then
  echo "kelvo: fuzzing failed: ${failed[*]}" >&2
  exit 1
fi
