#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that building, testing or running
# kelvo needs and that this machine lacks. Usage: tools/deps.sh build|test|demo|flake|fuzz
set -euo pipefail

# Text: FreeType renders glyphs, fontconfig finds faces; Liberation is metric-compatible
# with the faces Windows programs name, DejaVu covers what it lacks. Images: libpng (with zlib),
# libjpeg-turbo and giflib.
build_packages=(cmake ninja-build g++ pkg-config libx11-dev libxext-dev libfreetype-dev libfontconfig-dev
                fonts-liberation2 fonts-dejavu-core libpng-dev zlib1g-dev libjpeg62-turbo-dev libgif-dev)
# python3 runs the reference page's check; pkg-config (above) the pkg-config file's test.
test_packages=(libgtest-dev libbenchmark-dev xvfb xdotool xterm x11-utils tmux python3)
demo_packages=(xvfb xterm xdotool x11-utils)
flake_packages=(stress-ng)
# Clang and its runtimes: libFuzzer, ASan and UBSan come in libclang-rt-14-dev,
# which clang-14 only recommends.
fuzz_packages=(clang-14 libclang-rt-14-dev)

case "${1:-build}" in
  build) wanted=("${build_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${test_packages[@]}") ;;
  demo) wanted=("${build_packages[@]}" "${demo_packages[@]}") ;;
  flake) wanted=("${build_packages[@]}" "${test_packages[@]}" "${flake_packages[@]}") ;;
  fuzz) wanted=("${build_packages[@]}" "${fuzz_packages[@]}") ;;
  *) echo "usage: $0 build|test|demo|flake|fuzz" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "kelvo: installing missing Debian packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
