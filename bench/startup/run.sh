#!/usr/bin/env bash
# Start-up of the installed workbench with a model to its first painted window, against a bare Qt
# QMainWindow program doing the same (see startup_bench.py). Normally started by bench/run.sh, which
# builds in Release.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec /usr/bin/python3 "$here/startup_bench.py"
