#!/bin/sh
# Stands in for the report program: records how it was called and writes the report it was asked for,
# unless FAKE_GPSSREPT_NO_REPORT is set.
printf '%s\n' "== gpssrept.exe" "$PWD" "$@" >> calls.log
echo "Отчёт..."
[ -n "$FAKE_GPSSREPT_NO_REPORT" ] && exit 1
[ -f "$1" ] || exit 2
printf 'REPORT of %s\r\n' "$2" > "$2"
