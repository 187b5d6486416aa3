#!/usr/bin/env bash
# The desktop entries pass desktop-file-validate without a word, open files as a pair and name
# icons that exist as drawings. Run by ctest, which sets SOURCE_DIR.
set -euo pipefail
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
for entry in "$SOURCE_DIR"/resources/desktop/*.desktop; do
  name=$(basename "$entry" .desktop)
  output=$(desktop-file-validate "$entry" 2>&1) || fail "$name.desktop is not valid"
  [ -z "$output" ] || fail "$name.desktop: $output"
  grep -qx "Exec=$name %F" "$entry" || fail "$name.desktop does not pass the selected files"
  grep -qx "Icon=$name" "$entry" || fail "$name.desktop names another icon"
  [ -f "$SOURCE_DIR/resources/icons/$name.svg" ] || fail "no icon drawing for $name"
done
grep -qx "MimeType=application/xml;text/xml;" "$SOURCE_DIR/resources/desktop/quarnelpro.desktop" ||
  fail "quarnelpro.desktop does not open XML files"
exit $status
