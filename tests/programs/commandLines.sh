#!/usr/bin/env bash
# commandLines.sh SOURCE-ROOT DICTASHEET DSNKEEPER PREFERENCES DGNHOST
# Runs each program and script with the command lines of the table below from an empty folder and
# checks the status, which stream carries the answer, and that nothing was made in the folder.
set -uo pipefail
root="$1" dictasheet="$2" dsnkeeper="$3" preferences="$4" dgnhost="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
# check NAME STATUS STREAM TEXT COMMAND...: STREAM (out or err) must hold TEXT, the other stream
# nothing, and the folder must stay empty.
check() {
  local name="$1" want="$2" stream="$3" text="$4"; shift 4
  timeout 20 "$@" >"$work/.out" 2>"$work/.err" </dev/null
  local got=$?
  local other=err; [ "$stream" = err ] && other=out
  local problem=""
  [ "$got" -eq "$want" ] || problem="status $got, expected $want"
  grep -qF -- "$text" "$work/.$stream" || problem="$problem; no '$text' on std$stream"
  [ -s "$work/.$other" ] && problem="$problem; std$other not empty: $(head -c 200 "$work/.$other")"
  local left; left="$(ls -A "$work" | grep -v '^\.out$\|^\.err$')"
  [ -n "$left" ] && problem="$problem; made: $left" && rm -rf "${work:?}"/*
  if [ -n "$problem" ]; then echo "FAIL $name: $problem"; failures=$((failures + 1)); else echo "ok   $name"; fi
}

check "dictasheet --help"        0 out "usage: dictasheet CONTROL-FILE MODE" "$dictasheet" --help
check "dictasheet --version"     0 out "dictasheet "                         "$dictasheet" --version
check "dictasheet one argument"  2 err "usage: dictasheet"                   "$dictasheet" control.txt
check "dictasheet no argument"   2 err "usage: dictasheet"                   "$dictasheet"
check "Dsnkeeper --help"         0 out "usage: Dsnkeeper"                    "$dsnkeeper" --help
check "Dsnkeeper --version"      0 out "Dsnkeeper "                          "$dsnkeeper" --version
check "Dsnkeeper unknown option" 2 err "unknown option --folder"             "$dsnkeeper" --folder x
check "Preferences --help"       0 out "usage: quorvex-preferences"          "$preferences" --help
check "Preferences -h"           0 out "usage: quorvex-preferences"          "$preferences" -h
check "Preferences --version"    0 out "quorvex-preferences "                "$preferences" --version
check "Preferences bare --screenshot" 2 err "--screenshot needs a page and a file" "$preferences" --screenshot
check "Preferences --screenshot without file" 2 err "--screenshot needs" "$preferences" --screenshot Branding
check "dgnhost --help"           0 out "usage: dgnhost COMMAND"              "$dgnhost" --help
check "dgnhost --version"        0 out "dgnhost "                            "$dgnhost" --version
check "dgnhost unknown command"  1 err "unknown command"                     "$dgnhost" --bogus
for script in setup build-demo demo demo-run batch-split test test-env workspace; do
  check "scripts/$script --help" 0 out "" "$root/scripts/$script" --help
done

[ "$failures" -eq 0 ] || { echo "$failures command line(s) misbehaved"; exit 1; }
