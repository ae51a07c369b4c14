#!/usr/bin/env bash
# ./run.sh [FILE]: installs what is missing, builds what a user runs (no tests) into build/, installs
# Zelvar with its GPSS programs the way an installer would, and starts it (with FILE opened, if given).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
prefix=${ZELVAR_PREFIX:-$HOME/.local}

"$top/scripts/setup.sh" run
"$top/scripts/install.sh" "$prefix"
exec "$prefix/bin/zelvar" "$@"
