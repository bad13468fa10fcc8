#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are
# missing. Needs root (or sudo) only when something is missing.
set -euo pipefail

packages=(cmake g++ make python3 libgtest-dev pkg-config dpkg-dev libarchive-dev libdsk4-dev
          nlohmann-json3-dev tmux mtools dosfstools arc nomarch clang clang-format libclang-rt-dev
          zip unzip arj lhasa libdsk-utils p7zip-full gzip groff-base libexpat1-dev libsqlite3-dev
          sqlite3 libseccomp-dev)
if [ "${1:-}" = "--build-only" ]; then
  packages=(cmake g++ make libgtest-dev libarchive-dev libdsk4-dev nlohmann-json3-dev pkg-config python3
            mtools dosfstools arc libdsk-utils zip groff-base gzip libexpat1-dev libsqlite3-dev
            libseccomp-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
elif command -v sudo >/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "Please install these packages: ${missing[*]}" >&2
  exit 1
fi
