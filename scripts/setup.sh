#!/usr/bin/env bash
# Sets up a Debian 12 machine for Zelvar: installs the missing packages of a profile, then (unless
# --deps-only) configures and builds that profile's build folder.
#   scripts/setup.sh [run|test|bench|fuzz|package] [--deps-only]      (default: test)
# run:   what a user's build and the workbench need; builds build/ (no tests, warnings allowed)
# test:  adds the real-window suite's X tools; builds build-tests/ (every test, warnings are errors)
# bench: adds SimPy, the reference of the simulator benchmark (bench/run.sh builds its own folder)
# fuzz:  adds clang and its libFuzzer runtime (scripts/fuzz.sh builds its own folder)
# package: adds the tools that build, check and open the Debian package (scripts/package.sh packs an
#        existing build)
# ./run.sh and ./test.sh use separate folders, so one after the other rebuilds nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

profile=test
deps_only=0
for a in "$@"; do
  case "$a" in
    run | test | bench | fuzz | package) profile=$a ;;
    --deps-only) deps_only=1 ;;
    *)
      echo "usage: scripts/setup.sh [run|test|bench|fuzz|package] [--deps-only]" >&2
      exit 2
      ;;
  esac
done

run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-documentation-tools qt6-l10n-tools
  libqt6sql6-sqlite libqt6help6 libgl-dev qt6-translations-l10n qt6-charts-dev qt6-svg-dev libqt6opengl6-dev
  fonts-liberation2
  nlohmann-json3-dev
)
test_packages=(python3 xvfb openbox xdotool x11-utils x11-xserver-utils xclip imagemagick neovim)
bench_packages=(python3-simpy3)
fuzz_packages=(clang libclang-rt-dev)
# libfile-mimeinfo-perl: without its mimetype, xdg-mime takes every model for text/plain.
package_packages=(dpkg-dev file lintian desktop-file-utils appstream xdg-utils libfile-mimeinfo-perl shared-mime-info man-db)

packages=("${run_packages[@]}")
case "$profile" in
  test) packages+=("${test_packages[@]}") ;;
  bench) packages+=("${test_packages[@]}" "${bench_packages[@]}") ;; # the start-up benchmark uses Xvfb
  fuzz) packages+=("${fuzz_packages[@]}") ;;
  package) packages+=("${test_packages[@]}" "${package_packages[@]}") ;; # the installed one runs in real windows
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
[ "$deps_only" -eq 1 ] && exit 0

case "$profile" in
  run)
    build="$top/build"
    options=(-DZELVAR_BUILD_TESTS=OFF -DZELVAR_WERROR=OFF)
    ;;
  test)
    build="$top/build-tests"
    options=(-DZELVAR_BUILD_TESTS=ON -DZELVAR_WERROR=ON)
    ;;
  *)
    echo "scripts/setup.sh: the $profile profile has no build folder of its own; use --deps-only" >&2
    exit 2
    ;;
esac
"$top/scripts/configure.sh" "$top" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
# Every core (a reused Makefile folder would otherwise build one file at a time).
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --build "$build"
