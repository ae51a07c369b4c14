#!/usr/bin/env bash
# Simulator benchmark. Each figure is the median, over ROUNDS rounds (7 unless SIM_BENCH_ROUNDS says
# more), of a ratio of processor times taken within one round, where ours and its reference run one
# after the other: on a machine that others share, alternating and taking medians keeps one slow
# moment from deciding a figure.
#   sim_vs_plain        M/M/1 (mm1.gps), 10,000,000 terminations, gpsspc.exe against the hand-written
#                       loop plain_mm1.cpp
#   sim_chains_vs_mm1   chains.gps (10,000 transactions through ten facilities with priorities, a user
#                       chain and a gate): its time per block entry against M/M/1's
#   link_param_vs_fifo  100,000 transactions LINKed in parameter order (random keys; decreasing keys),
#                       then UNLINKed: the slower of the two against the same linked FIFO
#   mb_vs_plain_test    100,000 TESTs of MB with 100,000 transactions alive, against TESTs of constants
#   blocked_wait_vs_chain  10,000 transactions waiting at TEST E X$GO,1, and at GATE LS GO, while
#                       another segment ticks the clock (blocked.gps.in), each against the same wait on
#                       a user chain (LINK, then UNLINK ALL when GO is set): the larger of the two
#   sim_vs_simpy        M/M/1 against SimPy 3 (its rate from a shorter run)
# Normally started by bench/run.sh, which builds in Release and sets ZELVAR_BUILD and ZELVAR_TOP.
#
# The whole benchmark runs on one processor, the last unless SIM_BENCH_CPU names another: on a shared
# host the processors are not alike (on one machine the same run took 40 % longer on one of its two
# than on the other), and a pair whose runs landed on different processors would compare those.
set -euo pipefail
if [ -z "${SIM_BENCH_PINNED:-}" ] && command -v taskset >/dev/null 2>&1; then
  export SIM_BENCH_PINNED=1
  exec taskset -c "${SIM_BENCH_CPU:-$(($(nproc) - 1))}" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
top=${ZELVAR_TOP:-$(cd "$here/../.." && pwd)}
build=${ZELVAR_BUILD:-$top/build-bench}
sim="$build/gpss-bin/gpsspc.exe"
rounds=${SIM_BENCH_ROUNDS:-7}
terminations=10000000
blocked_ticks=30000000 # clock values the waits last: each run takes well over half a second
simpy_terminations=200000 # SimPy runs ~7 s per million; its rate is taken from a shorter run
python=/usr/bin/python3   # Debian's interpreter, where python3-simpy3 is installed

if [ ! -x "$sim" ]; then
  echo "bench/simulator: $sim not found; build the project first (bench/run.sh simulator does)." >&2
  exit 1
fi
if [ "$rounds" -lt 7 ]; then
  echo "bench/simulator: SIM_BENCH_ROUNDS must be at least 7" >&2
  exit 2
fi
if ! "$python" -c 'import simpy' 2>/dev/null; then
  echo "bench/simulator: SimPy is missing for $python; install the Debian package python3-simpy3." >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -O2 -std=c++20 -o "$work/plain_mm1" "$here/plain_mm1.cpp"
sed "s/^\( *START *\)1000000$/\1$terminations/" "$here/mm1.gps" >"$work/mm1.gps"
grep -q "START *$terminations\$" "$work/mm1.gps" || { echo "bench/simulator: mm1.gps has no START 1000000" >&2; exit 1; }
cp "$here/chains.gps" "$work/"
link_model() { sed -e "s/ASSIGN    1,KEY/ASSIGN    1,$2/" -e "s/HOLD,ORDER/HOLD,$3/" "$here/link.gps.in" >"$work/$1.gps"; }
link_model link_fifo_mixed 'V$MIXED' FIFO
link_model link_mixed 'V$MIXED' P1
link_model link_fifo_down 'V$DOWN' FIFO
link_model link_down 'V$DOWN' P1
sed 's/CONDITION/MB$PARK,0/' "$here/mb.gps.in" >"$work/mb.gps"
sed 's/CONDITION/1,1/' "$here/mb.gps.in" >"$work/mb_plain.gps"
blocked_model() {
  sed -e "s/^\( *\)WAIT\$/\1$2/" -e "s/^\( *\)SET\$/\1$3/" -e "s/TICKS\$/$blocked_ticks/" \
    "$here/blocked.gps.in" >"$work/$1.gps"
}
blocked_model blocked_test 'TEST E    X$GO,1' 'SAVEVALUE GO,1'
blocked_model blocked_test_chain 'LINK      GOERS,FIFO' 'SAVEVALUE GO,1'
blocked_model blocked_gate 'GATE LS   GO' 'LOGIC S   GO'
blocked_model blocked_gate_chain 'LINK      GOERS,FIFO' 'LOGIC S   GO'

# cpu MODEL: runs gpsspc.exe on MODEL.gps in $work; prints its processor time. The run must end
# cleanly; its output (with the block entry count) is left in MODEL.log.
cpu() {
  local secs
  secs=$(cd "$work" && "$python" "$here/cpu_time.py" "$1.log" "$sim" "@$1.gps") || {
    echo "bench/simulator: gpsspc.exe failed on $1.gps:" >&2
    cat "$work/$1.log" "$work/report.gps" >&2
    exit 1
  }
  if grep -q '^ERROR' "$work/report.gps"; then
    echo "bench/simulator: $1.gps reported an error:" >&2
    grep '^ERROR' "$work/report.gps" >&2
    exit 1
  fi
  echo "$secs"
}
entries() { sed -n 's/.*входов в блоки \([0-9]*\).*/\1/p' "$work/$1.log"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", a / b }'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); on processor(s) $(taskset -cp $$ 2>/dev/null | sed 's/.*: //')"
printf '%5s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n' round mm1 plain chains fifo/mix param/mix \
  fifo/down param/down mb test b.test b.tchain b.gate b.gchain
: >"$work/sim"
: >"$work/vs_plain"
: >"$work/chains"
: >"$work/link"
: >"$work/mb"
: >"$work/blocked"
for round in $(seq "$rounds"); do
  sim_secs=$(cpu mm1)
  sim_done=$(awk -F'\t' '$1 == "BLOCK" && $4 == "TERMINATE" { n = $5 } END { print n + 0 }' "$work/report.gps")
  if [ "$sim_done" -ne "$terminations" ]; then
    echo "bench/simulator: gpsspc.exe reached $sim_done terminations, not $terminations" >&2
    exit 1
  fi
  mm1_entries=$(entries mm1)
  plain_secs=$(cd "$work" && "$python" "$here/cpu_time.py" plain.log ./plain_mm1 "$terminations")
  chains_secs=$(cpu chains)
  chains_entries=$(entries chains)
  fifo_mixed=$(cpu link_fifo_mixed)
  mixed=$(cpu link_mixed)
  fifo_down=$(cpu link_fifo_down)
  down=$(cpu link_down)
  mb=$(cpu mb)
  mb_plain=$(cpu mb_plain)
  blocked_test=$(cpu blocked_test)
  blocked_test_chain=$(cpu blocked_test_chain)
  blocked_gate=$(cpu blocked_gate)
  blocked_gate_chain=$(cpu blocked_gate_chain)
  printf '%5d %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f\n' "$round" \
    "$sim_secs" "$plain_secs" "$chains_secs" "$fifo_mixed" "$mixed" "$fifo_down" "$down" "$mb" "$mb_plain" \
    "$blocked_test" "$blocked_test_chain" "$blocked_gate" "$blocked_gate_chain"
  echo "$sim_secs" >>"$work/sim"
  ratio "$sim_secs" "$plain_secs" >>"$work/vs_plain"
  awk -v c="$chains_secs" -v ce="$chains_entries" -v s="$sim_secs" -v se="$mm1_entries" \
    'BEGIN { printf "%.4f\n", (c / ce) / (s / se) }' >>"$work/chains"
  awk -v a="$(ratio "$mixed" "$fifo_mixed")" -v b="$(ratio "$down" "$fifo_down")" \
    'BEGIN { print (a > b) ? a : b }' >>"$work/link"
  ratio "$mb" "$mb_plain" >>"$work/mb"
  awk -v a="$(ratio "$blocked_test" "$blocked_test_chain")" -v b="$(ratio "$blocked_gate" "$blocked_gate_chain")" \
    'BEGIN { print (a > b) ? a : b }' >>"$work/blocked"
done
simpy_secs=$(cd "$work" && "$python" "$here/cpu_time.py" simpy.log "$python" "$here/mm1_simpy.py" \
  "$simpy_terminations")
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "processor seconds per run; figures are medians of per-round ratios over $rounds rounds"

sim_median=$(median <"$work/sim")
awk -v n="$terminations" -v t="$sim_median" -v sn="$simpy_terminations" -v st="$simpy_secs" \
  -v plain="$(median <"$work/vs_plain")" -v chains="$(median <"$work/chains")" \
  -v link="$(median <"$work/link")" -v mb="$(median <"$work/mb")" \
  -v blocked="$(median <"$work/blocked")" 'BEGIN {
  printf "figure sim_rate %d xact/s\n", n / t
  printf "figure sim_vs_simpy %.2f x\n", (n / t) / (sn / st)
  printf "figure sim_vs_plain %.2f x\n", plain
  printf "figure sim_chains_vs_mm1 %.2f x\n", chains
  printf "figure link_param_vs_fifo %.2f x\n", link
  printf "figure mb_vs_plain_test %.2f x\n", mb
  printf "figure blocked_wait_vs_chain %.2f x\n", blocked
}'
