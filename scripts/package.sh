#!/usr/bin/env bash
# scripts/package.sh [BUILD]: makes the Debian package zelvar_VERSION_ARCH.deb from an existing build
# (build/ by default; CI packs the test build's build-tests/) with CPack, into BUILD. Its
# dependencies come from dpkg-shlibdeps. Prints the package's path last.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
[ -f "$build/CPackConfig.cmake" ] || {
  echo "scripts/package.sh: $build is no configured build of the workbench (run ./run.sh or ./test.sh first)" >&2
  exit 2
}
"$top/scripts/setup.sh" package --deps-only
cmake --build "$build" # up to date: builds nothing, or what changed since
rm -f "$build"/zelvar_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/zelvar_*.deb
