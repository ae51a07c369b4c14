#!/usr/bin/env bash
# The function wizard's OK: the EXP statement for 65535 points through the dialog's OK on the formula
# page until it stands in the editor; the point computation alone, to tell its share; and as the
# reference, inserting the same, already made text into a bare QPlainTextEdit. Each in a process of
# its own, best of three, alternating; the last figure is the OK over the bare insertion, the one
# before it the same in processor time. Normally started by bench/run.sh, which builds in Release.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=${ZELVAR_TOP:-$(cd "$here/../.." && pwd)}
build=${ZELVAR_BUILD:-$top/build-bench}
bin="$build/bench/wizard/bench_wizard"
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" # the settings of this run only

best() { sort -n | head -n 1; }
for mode in ours compute bare; do : >"$work/$mode.txt"; done
for run in 1 2 3; do
  for mode in ours compute bare; do
    "$bin" "$mode" >"$work/$mode.$run" 2>/dev/null
    cat "$work/$mode.$run" >>"$work/$mode.txt"
    echo "run $run $mode: $(tr '\n' ' ' <"$work/$mode.$run")"
  done
done
field() { awk -v k="$2" '$1 == k { print $2 }' "$work/$1.txt" | best; }
ok_ms=$(field ours ok_ms)
compute_ms=$(field compute compute_ms)
insert_ms=$(field bare insert_ms)
ok_cpu_ms=$(field ours ok_cpu_ms)
insert_cpu_ms=$(field bare insert_cpu_ms)
echo "OK ${ok_ms} ms, of which the points ${compute_ms} ms; a bare insertion of the same text ${insert_ms} ms"
echo "figure wizard_ok_ms ${ok_ms} ms"
awk -v o="$ok_ms" -v c="$compute_ms" 'BEGIN { printf "figure wizard_outside_compute_pct %.0f %%\n", 100 * (o - c) / o }'
# The same in processor time, which a loaded machine disturbs less than the wall time.
echo "figure wizard_ok_cpu_ms ${ok_cpu_ms} ms"
awk -v o="$ok_cpu_ms" -v b="$insert_cpu_ms" 'BEGIN { printf "figure wizard_ok_vs_bare_cpu %.2f x\n", o / b }'
awk -v o="$ok_ms" -v b="$insert_ms" 'BEGIN { printf "figure wizard_ok_vs_bare %.2f x\n", o / b }'
