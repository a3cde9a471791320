#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running Korvex needs.
# Safe to run again: packages that are there already are left alone.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev libsimpleini-dev libzip-dev libfreexl-dev libreoffice-calc-nogui libreoffice-writer-nogui
  qt6-base-dev libqt6opengl6-dev libglu1-mesa-dev libgl1-mesa-dri
  qt6-translations-l10n
  dbus xvfb xauth
  libmodbus-dev tshark python3 python3-pymodbus mbpoll
  clang libclang-rt-14-dev
  xdg-utils desktop-file-utils shared-mime-info libglib2.0-bin python3-dbus iputils-ping
)

# node and npm for the st-ethernet-ip client of the coupling tests (a node that is there
# already, with its own npm, is kept).
if ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

# The client itself, pinned by its package-lock; without the registry the test skips.
install_npm_peers() {
  local dir=tests/couplings/peer/st-ethernet-ip
  if command -v npm >/dev/null 2>&1 && [ -f "$(dirname "$0")/../$dir/package-lock.json" ]; then
    (cd "$(dirname "$0")/../$dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null 2>&1) || true
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  install_npm_peers
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_npm_peers
