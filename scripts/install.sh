#!/usr/bin/env bash
# scripts/install.sh PREFIX: installs the built workbench, its GPSS programs, help file, desktop entry
# and icons under PREFIX, and, as an installer would, points the configuration at the installed help
# file, and at the bundled GPSS programs when no valid GPSS directory is stored yet.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:?usage: install.sh PREFIX}
cmake --install "$top/build" --prefix "$prefix" >/dev/null
if [ -x "$prefix/bin/zelvar-configure" ]; then
  "$prefix/bin/zelvar-configure" "$prefix/lib/zelvar/gpss/" "$prefix/share/zelvar/help/zelvar.qch"
fi
echo "Zelvar installed under $prefix"
