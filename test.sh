#!/usr/bin/env bash
# ./test.sh: installs what is missing, builds the workbench and every test into build-tests/ with
# warnings as errors, and runs the whole test suite (GUI tests offscreen, settings in temporary
# folders, the real-window suite under Xvfb).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)

"$top/scripts/setup.sh" test
cd "$top/build-tests"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
