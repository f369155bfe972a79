#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test the game, and
# skips what is already there.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libsdl2-dev libimgui-dev libstb-dev libpng-dev libepoxy-dev
          fonts-roboto-unhinted libgtest-dev xvfb xauth libgl1-mesa-dri python3)
# The fuzz targets' compiler, libFuzzer and the sanitizers' symbolizer.
packages+=(clang libclang-rt-14-dev llvm)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
