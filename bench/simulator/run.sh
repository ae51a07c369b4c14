#!/usr/bin/env bash
# Simulator benchmark: the M/M/1 model mm1.gps to 1,000,000 terminations with our gpsspc.exe, against
# the same model in SimPy 3 and in a hand-written C++ event loop (plain_mm1.cpp). Each is timed as a
# whole process, best of 3 wall-clock runs. Then chains.gps (10,000 transactions through ten
# facilities with priorities, a user chain and a gate): its time per block entry against M/M/1's. Normally started by bench/run.sh, which builds in Release and
# sets ZELVAR_BUILD and ZELVAR_TOP.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=${ZELVAR_TOP:-$(cd "$here/../.." && pwd)}
build=${ZELVAR_BUILD:-$top/build-bench}
sim="$build/gpss-bin/gpsspc.exe"
terminations=1000000
simpy_terminations=200000 # SimPy runs ~7 s for the full count; its rate is taken from a shorter run
python=/usr/bin/python3  # Debian's interpreter, where python3-simpy3 is installed

if [ ! -x "$sim" ]; then
  echo "bench/simulator: $sim not found; build the project first (bench/run.sh simulator does)." >&2
  exit 1
fi
if ! "$python" -c 'import simpy' 2>/dev/null; then
  echo "bench/simulator: SimPy is missing for $python; install the Debian package python3-simpy3." >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -O2 -std=c++20 -o "$work/plain_mm1" "$here/plain_mm1.cpp"
cp "$here/mm1.gps" "$here/chains.gps" "$work/"

# best_of_3 LOG COMMAND...: runs COMMAND three times in $work, output to LOG; prints the best wall time (s).
best_of_3() {
  local log=$1 best="" start end secs
  shift
  for _ in 1 2 3; do
    start=$(date +%s%N)
    (cd "$work" && "$@") >"$log" 2>&1 || { echo "bench/simulator: '$*' failed:" >&2; cat "$log" >&2; exit 1; }
    end=$(date +%s%N)
    secs=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", (b - a) / 1e9 }')
    if [ -z "$best" ] || awk -v s="$secs" -v b="$best" 'BEGIN { exit !(s < b) }'; then best=$secs; fi
  done
  echo "$best"
}

sim_secs=$(best_of_3 "$work/sim.log" "$sim" @mm1.gps)
# The run must have reached its termination count: the last TERMINATE block's entry count.
sim_done=$(awk -F'\t' '$1 == "BLOCK" && $4 == "TERMINATE" { n = $5 } END { print n + 0 }' "$work/report.gps")
sim_util=$(awk -F'\t' '$1 == "FACILITY" && $2 == "MACH" { print $4 }' "$work/report.gps")
if [ "$sim_done" -ne "$terminations" ]; then
  echo "bench/simulator: gpsspc.exe reached $sim_done terminations, not $terminations:" >&2
  grep ERROR "$work/report.gps" >&2 || true
  exit 1
fi
sim_entries=$(sed -n 's/.*входов в блоки \([0-9]*\).*/\1/p' "$work/sim.log")
chains_secs=$(best_of_3 "$work/chains.log" "$sim" @chains.gps)
chains_entries=$(sed -n 's/.*входов в блоки \([0-9]*\).*/\1/p' "$work/chains.log")
if [ -z "$sim_entries" ] || [ -z "$chains_entries" ] || grep -q ERROR "$work/report.gps"; then
  echo "bench/simulator: a run did not finish cleanly:" >&2
  cat "$work/sim.log" "$work/chains.log" >&2
  exit 1
fi
plain_secs=$(best_of_3 "$work/plain.log" "$work/plain_mm1" "$terminations")
simpy_secs=$(best_of_3 "$work/simpy.log" "$python" "$here/mm1_simpy.py" "$simpy_terminations")

echo "M/M/1, mean interarrival 100, mean service 80; best of 3 wall-clock runs"
printf '  gpsspc.exe   %8d terminations  %8.3f s  (utilisation %s)\n' "$terminations" "$sim_secs" "$sim_util"
printf '  plain C++    %8d terminations  %8.3f s  (%s)\n' "$terminations" "$plain_secs" "$(cat "$work/plain.log")"
printf '  chains.gps   %8d block entries %7.3f s\n' "$chains_entries" "$chains_secs"
printf '  SimPy 3      %8d terminations  %8.3f s  (%s; rate scaled from this shorter run)\n' \
  "$simpy_terminations" "$simpy_secs" "$(cat "$work/simpy.log")"
awk -v n="$terminations" -v t="$sim_secs" -v pn="$terminations" -v pt="$plain_secs" \
    -v sn="$simpy_terminations" -v st="$simpy_secs" -v se="$sim_entries" -v ce="$chains_entries" \
    -v ct="$chains_secs" 'BEGIN {
  sim = n / t; plain = pn / pt; simpy = sn / st
  printf "figure sim_rate %d xact/s\n", sim
  printf "figure sim_vs_simpy %.2f x\n", sim / simpy
  printf "figure sim_vs_plain %.2f x\n", plain / sim
  printf "figure sim_chains_vs_mm1 %.2f x\n", (ct / ce) / (t / se)
}'
