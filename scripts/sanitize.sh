#!/usr/bin/env bash
# scripts/sanitize.sh [CTEST ARGS...]: builds everything (workbench, tests, GPSS programs) into
# build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer, then runs the whole suite there
# (GUI tests offscreen). Any finding, a leak included, stops its program and so fails its test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-sanitize"

"$top/scripts/setup.sh" --deps-only

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$top"
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZELVAR_WERROR=ON -DZELVAR_SANITIZE=ON "${launcher[@]}"
cmake --build "$build"

# The sanitizers' options and leak suppressions (tests/sanitizers/lsan.supp) are built into every
# program, so the programs the tests start run under the same rules.
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
