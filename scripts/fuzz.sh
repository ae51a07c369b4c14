#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS] [TARGET...]: builds the libFuzzer targets of fuzz/ with clang into
# build-fuzz/ and runs each for SECONDS (default 60), starting from its seed corpus in
# fuzz/corpus/TARGET/. Fails when a target finds a crash, a sanitizer finding or a broken invariant;
# the input that did it is kept in build-fuzz/findings/ (re-run it: build-fuzz/TARGET FILE).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"
seconds=${1:-60}
shift || true

# clang and its libFuzzer runtime, besides what the workbench needs (Qt Core).
"$top/scripts/setup.sh" fuzz --deps-only

"$top/scripts/configure.sh" "$top/fuzz" "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets <"$build/targets.txt" # every target fuzz/CMakeLists.txt makes
fi
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/findings"
failed=()
for t in "${targets[@]}"; do
  # New inputs go to a working corpus in the build folder; the repository's seeds are only read.
  work="$build/corpus/$t"
  mkdir -p "$work"
  seeds="$top/fuzz/corpus/$t"
  dict=()
  case "$t" in
    fuzz_gpss_model) dict=(-dict="$top/fuzz/gpss_model.dict") ;;
    fuzz_resultsfile | fuzz_gpss_results) dict=(-dict="$top/fuzz/results.dict") ;;
    fuzz_session_commands) dict=(-dict="$top/fuzz/session_commands.dict") ;;
  esac
  echo "== $t: ${seconds} s"
  if "$build/$t" "$work" "$seeds" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" >"$build/$t.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done ' "$build/$t.log" || true
  else
    echo "!! $t found a fault:"
    grep -vE '^#[0-9]+' "$build/$t.log" | tail -40
    failed+=("$t")
  fi
done
echo "fuzzers: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in $build/findings/)"
  exit 1
fi
