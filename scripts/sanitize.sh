#!/usr/bin/env bash
# scripts/sanitize.sh [CTEST ARGS...]: builds everything (workbench, tests, GPSS programs) into
# build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer, then runs the whole suite there
# (GUI tests offscreen). Any finding, a leak included, stops its program and so fails its test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-sanitize"

"$top/scripts/setup.sh" test --deps-only

"$top/scripts/configure.sh" "$top" "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DZELVAR_BUILD_TESTS=ON -DZELVAR_WERROR=ON -DZELVAR_SANITIZE=ON
cmake --build "$build"

# The sanitizers' options and leak suppressions (tests/sanitizers/lsan.supp) are built into every
# program, so the programs the tests start run under the same rules.
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
