#!/usr/bin/env bash
# Replace All in a 10 MB model with 100,000 matches: our document window (the Replace dialog's
# Replace All, until the window has repainted) against sed doing the same replacement on the same file
# as a whole process, best of three each, alternating. Both results must be the same file. Normally
# started by bench/run.sh, which builds in Release.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=${ZELVAR_TOP:-$(cd "$here/../.." && pwd)}
build=${ZELVAR_BUILD:-$top/build-bench}
bin="$build/bench/replace_all/bench_replace_all"
export QT_QPA_PLATFORM=offscreen
word=KASSA
replacement=PRILAVOK
matches=100000

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/make_model.py" "$work/big.gps" 10 "$matches" "$word"
echo "model: $(du -m "$work/big.gps" | cut -f1) MB, $(grep -o "$word" "$work/big.gps" | wc -l) matches of $word"

best() { sort -n | head -n 1; }
: >"$work/ours.txt"
: >"$work/sed.txt"
for run in 1 2 3; do
  "$bin" "$work/big.gps" "$word" "$replacement" "$work/ours.gps" >"$work/ours.$run" 2>"$work/ours.err" ||
    { echo "bench/replace_all: the window's run failed:" >&2; cat "$work/ours.err" >&2; exit 1; }
  cat "$work/ours.$run" >>"$work/ours.txt"
  echo "run $run ours: $(tr '\n' ' ' <"$work/ours.$run")"

  start=$(date +%s%N)
  LC_ALL=C /usr/bin/time -f "%U %S" -o "$work/sed.cpu" sed "s/$word/$replacement/g" "$work/big.gps" >"$work/sed.gps"
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "sed_ms %.1f\n", (b - a) / 1e6 }' >"$work/sed.$run"
  awk '{ printf "sed_cpu_ms %.1f\n", ($1 + $2) * 1000 }' "$work/sed.cpu" >>"$work/sed.$run"
  cat "$work/sed.$run" >>"$work/sed.txt"
  echo "run $run sed: $(tr '\n' ' ' <"$work/sed.$run")"
done
if ! cmp -s "$work/ours.gps" "$work/sed.gps"; then
  echo "bench/replace_all: the window's result differs from sed's" >&2
  exit 1
fi
field() { awk -v k="$2" '$1 == k { print $2 }' "$work/$1.txt" | best; }
ours_ms=$(field ours replace_ms)
ours_cpu=$(field ours replace_cpu_ms)
sed_ms=$(field sed sed_ms)
sed_cpu=$(field sed sed_cpu_ms)
key_ms=$(awk '$1 == "keystroke_ms" { print $2 }' "$work/ours.txt" | sort -n | tail -n 1)
undo_ms=$(field ours undo_ms)
replaced=$(field ours replaced)
echo "Replace All ${ours_ms} ms (${ours_cpu} ms processor), sed ${sed_ms} ms (${sed_cpu} ms processor);" \
     "${replaced} replaced, same file as sed;" \
     "slowest keystroke afterwards ${key_ms} ms; Undo of the whole ${undo_ms} ms"
# The figure is the wall clock, what the user waits for; the processor-time ratio, which other work on
# the machine disturbs less, is shown beside it (sed's is counted in 10 ms steps).
awk -v o="$ours_cpu" -v s="$sed_cpu" 'BEGIN { if (s > 0) printf "processor time ratio %.2f\n", o / s }'
awk -v o="$ours_ms" -v s="$sed_ms" 'BEGIN { printf "figure replace_all_vs_sed %.2f x\n", o / s }'
