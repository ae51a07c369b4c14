#!/bin/sh
# Stands in for the simulator: records how it was called, keeps what it was given, writes results.
# FAKE_GPSSPC_STATUS: the exit status to end with; FAKE_GPSSPC_CRASH: die by a signal instead;
# FAKE_GPSSPC_RESULTS: the results file's lines (printf escapes), "-" for none written.
{
    printf '%s\n' "== gpsspc.exe" "$PWD" "$@"
    copy="${1#@}"
    if [ -f "$copy" ]; then echo "copy present"; cp "$copy" copy.seen; else echo "copy missing"; fi
} >> calls.log
echo "Моделирование..."
if [ -z "$FAKE_GPSSPC_RESULTS" ]; then
    printf 'results of %s\n' "$1" > report.gps
elif [ "$FAKE_GPSSPC_RESULTS" != "-" ]; then
    printf "$FAKE_GPSSPC_RESULTS" > report.gps
fi
[ -n "$FAKE_GPSSPC_CRASH" ] && kill -SEGV $$
exit "${FAKE_GPSSPC_STATUS:-0}"
