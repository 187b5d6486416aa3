#!/usr/bin/env bash
# Every man page formats without a warning and names itself as its file does.
# Run by ctest, which sets SOURCE_DIR.
set -euo pipefail
status=0
for page in tarvex.1 quarnelpro.1 dorvane.1 xml2csv.1 libtarvex.3; do
  [ -f "$SOURCE_DIR/man/$page" ] || { echo "FAIL: man/$page is missing" >&2; status=1; }
done
for page in "$SOURCE_DIR"/man/*.[1-8]; do
  name=$(basename "$page")
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    printf 'FAIL: %s:\n%s\n' "$name" "$warnings" >&2
    status=1
  fi
  if ! grep -qi "^\.TH ${name%.*} ${name##*.} " "$page"; then
    echo "FAIL: $name: its .TH line does not name ${name%.*}(${name##*.})" >&2
    status=1
  fi
done
exit $status
