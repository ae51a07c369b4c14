#!/usr/bin/env bash
# bench/run.sh NAME: builds in Release, into build-bench/, only the targets the benchmark lists in
# bench/NAME/targets (one or more, "all" for what a user's build makes) and runs bench/NAME/run.sh.
# Each benchmark measures ours and its reference in one run and ends with lines
# "figure NAME VALUE UNIT".
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
name=${1:-}
if [ -z "$name" ] || [ ! -x "$here/$name/run.sh" ] || [ ! -f "$here/$name/targets" ]; then
  echo "usage: bench/run.sh NAME, where NAME is one of:" >&2
  for d in "$here"/*/; do [ -x "$d/run.sh" ] && [ -f "$d/targets" ] && echo "  $(basename "$d")" >&2; done
  exit 2
fi
"$top/scripts/setup.sh" bench --deps-only
build="$top/build-bench"
"$top/scripts/configure.sh" "$top" "$build" -DCMAKE_BUILD_TYPE=Release \
  -DZELVAR_BUILD_TESTS=OFF -DZELVAR_BUILD_BENCHMARKS=ON >/dev/null
# shellcheck disable=SC2046
if ! cmake --build "$build" --target $(cat "$here/$name/targets") >"$build/bench-build.log" 2>&1; then
  cat "$build/bench-build.log" >&2
  echo "bench/run.sh: building the targets of $name failed" >&2
  exit 1
fi
export ZELVAR_BUILD="$build" ZELVAR_TOP="$top"
exec "$here/$name/run.sh"
