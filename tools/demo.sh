#!/usr/bin/env bash
# Builds the demo program and runs it. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh demo

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/demo -G Ninja -DKELVO_BUILD_TESTS=OFF -DKELVO_BUILD_BENCH=OFF >/dev/null
cmake --build build/demo -j "$jobs" --target demo
echo "kelvo: running build/demo/demo/demo"
build/demo/demo/demo
echo "kelvo: the demo ended with status $?"
