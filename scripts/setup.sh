#!/usr/bin/env bash
# Sets up a Debian 12 machine for Zelvar: installs the missing packages, then (unless --deps-only)
# configures and builds into build/.
#   scripts/setup.sh [--deps-only] [--werror]   (--werror: kept for old callers; it is the default)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-documentation-tools qt6-l10n-tools
  libqt6sql6-sqlite libqt6help6 libgl-dev qt6-translations-l10n qt6-charts-dev qt6-svg-dev libqt6opengl6-dev
  fonts-liberation2 python3-simpy3
  xvfb openbox xdotool x11-utils x11-xserver-utils xclip imagemagick
)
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

# One build folder and one set of flags for ./run.sh and ./test.sh alike, so that one after the other
# they never rebuild everything; warnings are errors in both (ZELVAR_WERROR=OFF to build past one).
deps_only=0
werror=${ZELVAR_WERROR:-ON}
for a in "$@"; do
  case "$a" in
    --deps-only) deps_only=1 ;;
    --werror) werror=ON ;;
  esac
done
[ "$deps_only" -eq 1 ] && exit 0

# ccache, where a developer has it, shares object files between checkouts of the same tree.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$top"
fi
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVAR_WERROR="$werror" "${launcher[@]}"
cmake --build "$top/build"
