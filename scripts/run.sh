#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the two sample files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
"$root/build/samples/load_samples" "$root/samples/first.xml" "$root/samples/second.xml"
