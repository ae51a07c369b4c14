#!/usr/bin/env bash
# bench/run.sh NAME: builds the project in Release and runs one benchmark, bench/NAME/run.sh.
# Each benchmark measures ours and its reference in one run and ends with lines
# "figure NAME VALUE UNIT".
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
name=${1:-}
if [ -z "$name" ] || [ ! -x "$here/$name/run.sh" ]; then
  echo "usage: bench/run.sh NAME, where NAME is one of:" >&2
  for d in "$here"/*/; do [ -x "$d/run.sh" ] && echo "  $(basename "$d")" >&2; done
  exit 2
fi
"$top/scripts/setup.sh" --deps-only
build="$top/build-bench"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$top"
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
# A benchmark may list the build targets it needs in bench/NAME/targets (the rest is not built).
if [ -f "$here/$name/targets" ]; then
  # shellcheck disable=SC2046
  cmake --build "$build" --target $(cat "$here/$name/targets") >/dev/null
else
  cmake --build "$build" >/dev/null
fi
export ZELVAR_BUILD="$build" ZELVAR_TOP="$top"
exec "$here/$name/run.sh"
