#!/usr/bin/env bash
# A record that can be neither read nor moved aside (a folder that is a mount point, so renaming
# it fails): the run starts with an empty record, says so in one line, and its saves fail rather
# than touch what is there. Needs root and a mount namespace of its own.
# Usage: unmovable_record.sh PROGRAM SCRIPT WORKDIR     (exit 77 = skipped)
set -euo pipefail
program="$1"
script="$2"
work="$3"
if [ "$(id -u)" -ne 0 ] || ! unshare -m true 2>/dev/null; then
  echo "skipped: needs root and unshare"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/save/testscene_data.json" "$work/mounted"
echo "kept" > "$work/mounted/inside"
cd "$work"
status=0
unshare -m bash -c 'mount --bind mounted save/testscene_data.json &&
  exec "$0" --headless --save-dir save --script "$1" --trace - >out.txt 2>err.txt' "$program" "$script" ||
  status=$?
fail() { echo "FAILED: $*"; echo "--- stdout"; cat out.txt; echo "--- stderr"; cat err.txt; exit 1; }
[ "$status" -eq 0 ] || fail "status $status"
want="log record: cannot read save/testscene_data.json: it is a folder and cannot be moved aside (Device or resource busy); starting empty and not saving over it"
[ "$(grep -cF -- "$want" out.txt)" -eq 1 ] || fail "no line '$want'"
grep -q " save failed$" out.txt || fail "the save did not fail"
grep -q "record: cannot save \"testscene_data\": save/testscene_data.json could not be read nor moved aside" out.txt ||
  fail "the failed save does not say why"
[ "$(cat mounted/inside)" = "kept" ] && [ "$(ls mounted)" = "inside" ] || fail "the folder was changed"
ls save | grep -q . && [ "$(ls save)" = "testscene_data.json" ] || fail "save/ holds $(ls save)"
echo "passed"
