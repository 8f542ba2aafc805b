#!/usr/bin/env bash
# Builds everything and runs every test three times: a plain build with
# warnings as errors, then under AddressSanitizer + UndefinedBehaviorSanitizer,
# then under ThreadSanitizer. Then the fuzzers (tools/fuzz.sh: Clang,
# libFuzzer, ASan+UBSan, a fixed seed, under three minutes together). Then the
# Windows job (tools/windows-test.sh): a mingw-w64 cross-build whose tests and
# demo run under Wine. Installs what it needs first. CI runs this script (.ci/run).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test

jobs=$(nproc 2>/dev/null || echo 2)

run() {
  local dir=$1
  shift
  echo "kelvo: === $dir ($*) ==="
  cmake -S . -B "$dir" -G Ninja -DKELVO_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 120
}

run build/test
run build/asan -DKELVO_SANITIZE=address,undefined -DKELVO_BUILD_BENCH=OFF -DKELVO_BUILD_DEMO=OFF
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/sanitizers/tsan.supp ${TSAN_OPTIONS:-}" \
  run build/tsan -DKELVO_SANITIZE=thread -DKELVO_BUILD_BENCH=OFF -DKELVO_BUILD_DEMO=OFF
echo "kelvo: === fuzzing (libFuzzer under ASan+UBSan, build/fuzz, a fixed seed, each target for a bounded time) ==="
bash tools/fuzz.sh
echo "kelvo: === the Windows job (mingw-w64 cross-build, tests and demo check under Wine) ==="
KELVO_WINDOWS_DEMO_CHECK=run bash tools/windows-test.sh
echo "kelvo: all test runs passed"
