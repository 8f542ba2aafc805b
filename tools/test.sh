#!/usr/bin/env bash
# Builds everything and runs every test three times: a plain build with
# warnings as errors (and a short soak after it), then under AddressSanitizer +
# UndefinedBehaviorSanitizer, then under ThreadSanitizer. Then the fuzzers
# (tools/fuzz.sh: Clang, libFuzzer, ASan+UBSan, a fixed seed, under three
# minutes together). Then the Windows job (tools/windows-test.sh): a mingw-w64
# cross-build whose tests and demo run under Wine. Installs what it needs
# first. CI runs this script (.ci/run).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test

source tools/builds.sh

for build in plain asan tsan; do
  echo "kelvo: === $(build_dir "$build") ($build) ==="
  configure_and_build "$build"
  run_ctest "$build" --output-on-failure
  if [[ $build == plain ]]; then
    # Graphics mode opened and closed for 30 s on a private Xvfb: no resource of the process may grow.
    echo "kelvo: === soak (build/test/tools/soak/soak --seconds=30) ==="
    build/test/tools/soak/soak --seconds=30
  fi
done
echo "kelvo: === fuzzing (libFuzzer under ASan+UBSan, build/fuzz, a fixed seed, each target for a bounded time) ==="
bash tools/fuzz.sh
echo "kelvo: === the Windows job (mingw-w64 cross-build, tests and demo check under Wine) ==="
KELVO_WINDOWS_DEMO_CHECK=run bash tools/windows-test.sh
echo "kelvo: all test runs passed"
