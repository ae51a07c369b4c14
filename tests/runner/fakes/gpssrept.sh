#!/bin/sh
# Stands in for the report program: records how it was called and writes the report it was asked for.
# FAKE_GPSSREPT_NO_REPORT: claim success without writing it; FAKE_GPSSREPT_STATUS: fail with that status.
printf '%s\n' "== gpssrept.exe" "$PWD" "$@" >> calls.log
echo "Отчёт..."
[ -n "$FAKE_GPSSREPT_STATUS" ] && exit "$FAKE_GPSSREPT_STATUS"
[ -n "$FAKE_GPSSREPT_NO_REPORT" ] && exit 0
[ -f "$1" ] || exit 2
printf 'REPORT of %s\r\n' "$2" > "$2"
