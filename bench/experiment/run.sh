#!/usr/bin/env bash
# Experiment benchmark: 16 replications of the M/M/1 benchmark model (bench/simulator/mm1.gps, 1,000,000
# terminations each) through ExperimentRunner, all 16 at once against one after the other, in the same
# run, alternating, best of 2 each. The speedup is the sequential time over the parallel one; the target
# is at least 0.8 x the number of cores. Normally started by bench/run.sh, which builds in Release.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=${ZELVAR_TOP:-$(cd "$here/../.." && pwd)}
build=${ZELVAR_BUILD:-$top/build-bench}
bin="$build/bench/experiment/bench_experiment"
sim="$build/gpss-bin/gpsspc.exe"
model="$top/bench/simulator/mm1.gps"
replications=16
cores=$(nproc)

for f in "$bin" "$sim"; do
  [ -x "$f" ] || { echo "bench/experiment: $f not found; bench/run.sh experiment builds it." >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"

best() { sort -n | head -n 1; }
: >"$work/parallel.txt"
: >"$work/serial.txt"
for run in 1 2; do
  for mode in parallel serial; do
    if [ "$mode" = parallel ]; then at_once=$replications; else at_once=1; fi
    "$bin" "$sim" "$model" "$replications" "$at_once" >"$work/$mode.$run"
    awk '$1 == "wall_s" { print $2 }' "$work/$mode.$run" >>"$work/$mode.txt"
    echo "run $run, $at_once at once: $(awk '$1 == "wall_s" { print $2 }' "$work/$mode.$run") s"
  done
done
parallel_s=$(best <"$work/parallel.txt")
serial_s=$(best <"$work/serial.txt")
echo "$replications replications of mm1.gps on $cores cores: all at once ${parallel_s} s, one after the other ${serial_s} s" \
     "(target speedup $(awk -v c="$cores" 'BEGIN { printf "%.1f", 0.8 * c }') x)"
awk -v p="$parallel_s" -v s="$serial_s" 'BEGIN { printf "figure experiment_speedup %.2f x\n", s / p }'
