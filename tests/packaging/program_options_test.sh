#!/bin/sh
# The command line every program of ours but the workbench shares: --help and --version answer on
# standard output with status 0; an unknown option is refused with the usage on standard error and
# status 2, and nothing is written (no settings, no results file).
#   program_options_test.sh VERSION PROGRAM...
# Run on the build's programs and, by the package check, on the installed ones.
set -u
version=$1
shift
failures=0
fail() {
  echo "FAIL $name: $*"
  failures=$((failures + 1))
}
for program in "$@"; do
  name=$(basename "$program")
  case "$program" in /*) ;; *) program=$PWD/$program ;; esac # each case runs in a folder of its own
  if [ ! -x "$program" ]; then
    fail "missing program $program"
    continue
  fi
  tmp=$(mktemp -d)
  # case: ARGUMENT, STATUS, the stream that answers (out/err)
  for case in "--help 0 out" "--version 0 out" "--no-such-option 2 err" "-x 2 err"; do
    set -- $case
    arg=$1 want=$2 stream=$3
    mkdir "$tmp/home" "$tmp/cwd"
    (cd "$tmp/cwd" && HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" QT_QPA_PLATFORM=offscreen \
      "$program" "$arg" >"$tmp/out" 2>"$tmp/err")
    status=$?
    [ "$status" -eq "$want" ] || fail "$arg: status $status, not $want"
    if [ "$stream" = out ]; then
      [ -s "$tmp/err" ] && fail "$arg: wrote to standard error: $(cat "$tmp/err")"
    else
      [ -s "$tmp/out" ] && fail "$arg: wrote to standard output: $(cat "$tmp/out")"
    fi
    grep -q -- "$name" "$tmp/$stream" || fail "$arg: the answer does not name $name: $(cat "$tmp/$stream")"
    case "$arg" in
      --version) grep -qx -- "$name $version" "$tmp/out" || fail "--version: not \"$name $version\": $(cat "$tmp/out")" ;;
      --help) grep -q -- "--version" "$tmp/out" || fail "--help: the usage does not list --version" ;;
      *) grep -q -- "--help" "$tmp/err" || fail "$arg: no usage after the refusal" ;;
    esac
    left=$(find "$tmp/home" "$tmp/cwd" -mindepth 1 | head -n 3)
    if [ -n "$left" ]; then fail "$arg: wrote $left"; fi
    rm -rf "$tmp/home" "$tmp/cwd"
  done
  rm -rf "$tmp"
done
if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all options answered"
