#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the two sample files: the visual
# program where a display is available, the tarvex comparison report otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
first="$root/samples/first.xml"
second="$root/samples/second.xml"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$root/build/visual/quarnelpro" ]; then
  exec "$root/build/visual/quarnelpro" "$first" "$second"
fi
status=0
"$root/build/cli/tarvex" "$first" "$second" || status=$?
case $status in
  0) echo "(tarvex exit status 0: the samples are identical)" ;;
  1) echo "(tarvex exit status 1: the samples differ)" ;;
  *) echo "(tarvex exit status $status: trouble)" >&2; exit "$status" ;;
esac
