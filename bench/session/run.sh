#!/usr/bin/env bash
# Session benchmark: the M/M/1 model of bench/simulator to 10,000,000 terminations, as a batch run, in a
# session (watch Q$LINE, run, every state and sample read and parsed by a client), and in the
# workbench's watched run with the state window and a chart of Q$LINE open (from "Продолжить" to the
# finished event), in alternation; the figures are the medians of the per-round ratios session / batch
# and workbench / batch over 5 rounds. Normally started by bench/run.sh, which builds in Release and
# sets ZELVAR_BUILD and ZELVAR_TOP.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=${ZELVAR_TOP:-$(cd "$here/../.." && pwd)}
build=${ZELVAR_BUILD:-$top/build-bench}
sim="$build/gpss-bin/gpsspc.exe"
live="$build/bench/session/bench_liveview"
pairs=5
python=/usr/bin/python3

for program in "$sim" "$live"; do
  if [ ! -x "$program" ]; then
    echo "bench/session: $program not found; build the project first (bench/run.sh session does)." >&2
    exit 1
  fi
done
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/batch" "$work/session" "$work/live"
export XDG_CONFIG_HOME="$work/config" # the workbench's settings of this run only
sed 's/^\( *START *\)1000000$/\110000000/' "$top/bench/simulator/mm1.gps" >"$work/batch/mm1.gps"
grep -q 'START *10000000$' "$work/batch/mm1.gps" || { echo "bench/session: could not set START 10000000" >&2; exit 1; }
cp "$work/batch/mm1.gps" "$work/session/mm1.gps"
cp "$work/batch/mm1.gps" "$work/live/mm1.gps"

ratios=()
live_ratios=()
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "M/M/1 to 10,000,000 terminations: batch run against a session with watch Q\$LINE and run, and"
echo "against the workbench's watched run with the state window and a chart of Q\$LINE"
for pair in $(seq 1 "$pairs"); do
  start=$(date +%s%N)
  (cd "$work/batch" && "$sim" @mm1.gps >batch.log 2>&1) || { echo "bench/session: the batch run failed" >&2; cat "$work/batch/batch.log" >&2; exit 1; }
  end=$(date +%s%N)
  batch=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", (b - a) / 1e9 }')
  read -r session states points < <(cd "$work/session" && "$python" "$here/drive_session.py" "$sim" mm1.gps)
  # The session's results are the batch run's (the END record holds the run time).
  if ! cmp -s <(grep -v '^END' "$work/batch/report.gps") <(grep -v '^END' "$work/session/report.gps"); then
    echo "bench/session: the session's report.gps differs from the batch run's" >&2
    exit 1
  fi
  ratio=$(awk -v s="$session" -v b="$batch" 'BEGIN { printf "%.4f", s / b }')
  ratios+=("$ratio")
  printf '  pair %d: batch %7.3f s, session %7.3f s (%d states, %d points read), ratio %s\n' \
    "$pair" "$batch" "$session" "$states" "$points" "$ratio"
  "$live" "$build/gpss-bin" "$work/live/mm1.gps" >"$work/live/out.txt" 2>"$work/live/err.txt" ||
    { echo "bench/session: the workbench's watched run failed" >&2; cat "$work/live/out.txt" "$work/live/err.txt" >&2; exit 1; }
  live_s=$(awk '$1 == "live_s" { print $2 }' "$work/live/out.txt")
  drawn=$(awk '$1 == "points" { print $2 }' "$work/live/out.txt")
  live_ratio=$(awk -v s="$live_s" -v b="$batch" 'BEGIN { printf "%.4f", s / b }')
  live_ratios+=("$live_ratio")
  printf '         workbench %7.3f s (%d points drawn), ratio %s; load %s\n' \
    "$live_s" "$drawn" "$live_ratio" "$(cut -d' ' -f1 /proc/loadavg)"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf 'figure session_vs_batch %.2f x\n' "$(median "${ratios[@]}")"
printf 'figure live_vs_batch %.2f x\n' "$(median "${live_ratios[@]}")"
