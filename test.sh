#!/usr/bin/env bash
# ./test.sh: installs what is missing, builds with warnings as errors and runs the whole test suite
# (GUI tests offscreen, settings in temporary folders).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)

"$top/scripts/setup.sh" --werror
cd "$top/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
