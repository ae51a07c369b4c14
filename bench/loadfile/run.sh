#!/usr/bin/env bash
# Opening a 50 MB report: TEditForm::LoadFile (read, decode, line breaks, setPlainText) against a bare
# QPlainTextEdit::setPlainText of the same, already decoded text, each in a process of its own, best of
# three, alternating. The same file is also opened as a model (".gps"), with its GPSS colouring, and typed
# into with and without its recovery file kept. Normally started by bench/run.sh, which builds in Release.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=${ZELVAR_TOP:-$(cd "$here/../.." && pwd)}
build=${ZELVAR_BUILD:-$top/build-bench}
bin="$build/bench/loadfile/bench_loadfile"
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/make_report.py" "$work/big.rpt" 50
echo "report: $(du -m "$work/big.rpt" | cut -f1) MB"
cp "$work/big.rpt" "$work/big.gps"

best() { sort -n | head -n 1; }
for mode in ours model bare; do : >"$work/$mode.txt"; done
for run in 1 2 3; do
  for mode in ours model bare; do
    case "$mode" in
      ours) "$bin" ours "$work/big.rpt" ;;
      model) "$bin" ours "$work/big.gps" ;;
      bare) "$bin" bare "$work/big.rpt" ;;
    esac >"$work/$mode.$run" 2>/dev/null
    cat "$work/$mode.$run" >>"$work/$mode.txt"
    echo "run $run $mode: $(tr '\n' ' ' <"$work/$mode.$run")"
  done
done
field() { awk -v k="$2" '$1 == k { print $2 }' "$work/$1.txt" | best; }
ours_ms=$(field ours load_ms)
bare_ms=$(field bare load_ms)
ours_cpu=$(field ours load_cpu_ms)
bare_cpu=$(field bare load_cpu_ms)
ours_kb=$(field ours peak_rss_kb)
bare_kb=$(field bare peak_rss_kb)
model_cpu=$(field model load_cpu_ms)
model_ms=$(field model load_ms)
model_key_ms=$(awk '$1 == "keystroke_ms" { print $2 }' "$work/model.txt" | sort -n | tail -n 1)
key_ms=$(awk '$1 == "keystroke_ms" { print $2 }' "$work/ours.txt" | sort -n | tail -n 1)
echo "LoadFile ${ours_ms} ms (${ours_cpu} ms processor), bare setPlainText ${bare_ms} ms (${bare_cpu} ms processor); peak ${ours_kb} kB against ${bare_kb} kB;" \
     "slowest keystroke after the load ${key_ms} ms"
# The ratio is taken on processor time, which other work on the machine disturbs least; the wall
# clock ratio is shown beside it.
awk -v o="$ours_ms" -v b="$bare_ms" 'BEGIN { printf "wall clock ratio %.2f\n", o / b }'
awk -v o="$ours_cpu" -v b="$bare_cpu" 'BEGIN { printf "figure loadfile_ratio %.2f x\n", o / b }'
echo "as a model: LoadFile ${model_ms} ms (${model_cpu} ms processor); slowest keystroke after the load ${model_key_ms} ms"
awk -v o="$model_cpu" -v b="$bare_cpu" 'BEGIN { printf "figure loadfile_model_ratio %.2f x\n", o / b }'
awk -v k="$ours_kb" 'BEGIN { printf "figure loadfile_peak_mb %.0f MB\n", k / 1024 }'

# Typing into the model while its recovery file is written: the slowest of 100 keys, a write forced
# after each, against the slowest of 100 keys without recovery; each in a process of its own, best of
# three, alternating.
for mode in keys-off keys-on; do : >"$work/$mode.txt"; done
for run in 1 2 3; do
  for mode in keys-off keys-on; do
    "$bin" "$mode" "$work/big.gps" >"$work/$mode.$run" 2>"$work/$mode.err" ||
      { echo "bench/loadfile: $mode failed:" >&2; cat "$work/$mode.$run" "$work/$mode.err" >&2; exit 1; }
    cat "$work/$mode.$run" >>"$work/$mode.txt"
    echo "run $run $mode: $(tr '\n' ' ' <"$work/$mode.$run")"
  done
done
keys_on=$(field keys-on keys_max_ms)
keys_off=$(field keys-off keys_max_ms)
cpu_on=$(field keys-on keys_max_cpu_ms)
cpu_off=$(field keys-off keys_max_cpu_ms)
echo "slowest keystroke with recovery writes ${keys_on} ms, without recovery ${keys_off} ms;" \
     "in the user-interface thread's processor time ${cpu_on} ms against ${cpu_off} ms"
awk -v o="$cpu_on" -v b="$cpu_off" 'BEGIN { printf "recovery keystroke processor time ratio %.2f\n", o / b }'
echo "figure recovery_keystroke_ms ${keys_on} ms"
awk -v o="$keys_on" -v b="$keys_off" 'BEGIN { printf "figure recovery_keystroke_ratio %.2f x\n", o / b }'
