#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail
packages=(build-essential g++ cmake ninja-build pkg-config libxerces-c-dev libicu-dev libcurl4-gnutls-dev libgnutls28-dev googletest libgtest-dev libgmock-dev
  dpkg-dev groff-base desktop-file-utils librsvg2-bin python3-jsonschema
  parallel jq xml-core)
if [ "${VELMARK_GUI:-ON}" = ON ]; then
  packages+=(qt6-base-dev qt6-base-dev-tools libgl-dev)
fi
# Fuzzing (fuzz/run) builds with clang and libFuzzer.
if [ "${VELMARK_FUZZ:-OFF}" = ON ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
