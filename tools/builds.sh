# The three test builds, shared by the scripts that run the suite: their
# folders, their CMake options, and the environment their tests run in.
# Source it from the top of the tree; it defines functions only.

# build_dir plain|asan|tsan: the build folder.
build_dir() {
  case "$1" in
    plain) echo build/test ;;
    asan) echo build/asan ;;
    tsan) echo build/tsan ;;
    *) echo "kelvo: unknown build '$1'" >&2; return 2 ;;
  esac
}

# configure_build plain|asan|tsan: configures (warnings as errors).
configure_build() {
  local options=()
  case "$1" in
    asan) options=(-DKELVO_SANITIZE=address,undefined -DKELVO_BUILD_BENCH=OFF -DKELVO_BUILD_DEMO=OFF) ;;
    tsan) options=(-DKELVO_SANITIZE=thread -DKELVO_BUILD_BENCH=OFF -DKELVO_BUILD_DEMO=OFF) ;;
  esac
  cmake -S . -B "$(build_dir "$1")" -G Ninja -DKELVO_WERROR=ON "${options[@]}" >/dev/null
}

# configure_and_build plain|asan|tsan: configures (warnings as errors) and builds.
configure_and_build() {
  configure_build "$1"
  cmake --build "$(build_dir "$1")" -j "$(nproc 2>/dev/null || echo 2)"
}

# run_ctest plain|asan|tsan [ctest options...]: the whole suite of that build.
run_ctest() {
  local build=$1 dir
  shift
  dir=$(build_dir "$build")
  if [[ $build == tsan ]]; then
    TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/sanitizers/tsan.supp ${TSAN_OPTIONS:-}" \
      ctest --test-dir "$dir" -j "$(nproc 2>/dev/null || echo 2)" --timeout 120 "$@"
  else
    ctest --test-dir "$dir" -j "$(nproc 2>/dev/null || echo 2)" --timeout 120 "$@"
  fi
}
