#!/usr/bin/env bash
# scripts/configure.sh SOURCE BUILD [CMAKE ARGS...]: configures BUILD from SOURCE the way every script
# here does. A new folder gets Ninja; a folder configured before keeps its own generator (a build/
# made by a plain "cmake -S . -B build" is reused, not refused). ccache, where installed, shares
# object files between checkouts of the same tree.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source_dir=${1:?usage: configure.sh SOURCE BUILD [CMAKE ARGS...]}
build=${2:?usage: configure.sh SOURCE BUILD [CMAKE ARGS...]}
shift 2

args=()
[ -f "$build/CMakeCache.txt" ] || args+=(-G Ninja)
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$top"
fi
cmake -S "$source_dir" -B "$build" "${args[@]}" "$@"
