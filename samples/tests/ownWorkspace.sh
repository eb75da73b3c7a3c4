#!/usr/bin/env bash
# ownWorkspace.sh SOURCE-ROOT TREE: the README's "Checking your own drawings" as a newcomer runs it:
# scripts/workspace makes a workspace, its quorvex.env is sourced, and a console session of the
# shipped plug-in checks a sample drawing with the README's key-ins. Conform must stop at an
# element with its candidates listed best score first and the best one selected.
set -euo pipefail
root="$1" tree="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/scripts/workspace" "$work/ws" --build "$tree" >"$work/workspace.txt"
grep -q "source $work/ws/quorvex.env" "$work/workspace.txt" || { echo "workspace: no source line"; cat "$work/workspace.txt"; exit 1; }
# shellcheck source=/dev/null
source "$work/ws/quorvex.env"
printf '%s\n' "mdl load $tree/lib/libQuorvex.so" "quorvex ftm open Demo" "quorvex conform single" \
  "quorvex conform start" "dialog text 30" exit >"$work/session.in"
(cd "$work/ws" && timeout 120 "$tree/bin/dgnhost" console drawings/site-faults-a.dgn) \
  <"$work/session.in" >"$work/session.out" 2>"$work/session.err" || { echo "console failed"; cat "$work/session.out" "$work/session.err"; exit 1; }
out="$work/session.out"
if grep -qi 'unknown key-in\|has not been configured\|Could not locate administration file' "$out" "$work/session.err"; then
  echo "the workspace is not complete:"; cat "$out" "$work/session.err"; exit 1
fi
grep -q "logged into discipline: 'Roads'" "$out" || { echo "no log-in:"; cat "$out"; exit 1; }
# The candidate rows of the match list: "  [*] name |  NN%".
awk '/lBox 36913/ { rows = 1; next } rows && /^    / { print; next } rows { exit }' "$out" >"$work/rows.txt"
[ -s "$work/rows.txt" ] || { echo "no candidates listed:"; cat "$out"; exit 1; }
head -1 "$work/rows.txt" | grep -q '^    \*' || { echo "the first candidate is not selected:"; cat "$work/rows.txt"; exit 1; }
sed -E 's/.*\| *([0-9]+)%.*/\1/' "$work/rows.txt" | awk 'NR > 1 && $1 > last { bad = 1 } { last = $1 } END { exit bad }' \
  || { echo "the candidates are not best score first:"; cat "$work/rows.txt"; exit 1; }
echo "ok: $(wc -l <"$work/rows.txt") candidates, best first: $(head -1 "$work/rows.txt")"
