#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running Korvex needs.
# Safe to run again: packages that are there already are left alone.
set -euo pipefail

packages=(
  cmake ninja-build g++ make ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev libsimpleini-dev libzip-dev libfreexl-dev libreoffice-calc-nogui libreoffice-writer-nogui
  qt6-base-dev libqt6opengl6-dev libglu1-mesa-dev libgl1-mesa-dri
  qt6-translations-l10n
  dbus xvfb xauth
  libmodbus-dev tshark python3 python3-pymodbus python3-serial python3-serial-asyncio mbpoll
  poppler-utils libxml2-utils
  clang libclang-rt-14-dev
  xdg-utils desktop-file-utils shared-mime-info libglib2.0-bin python3-dbus iputils-ping
)

# node and npm for the node clients of the coupling tests (a node that is there
# already, with its own npm, is kept).
# node-gyp builds node-snap7's bundled snap7 against the headers of the node that runs it
# (Debian's in libnode-dev, under /usr/include/node, as a node from elsewhere keeps them).
if ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm libnode-dev)
fi

# The peers themselves (st-ethernet-ip, ads-client, nodes7, omron-fins, node-snap7), each
# pinned by its package-lock; a peer that is missing fails its tests. node-snap7 is a native
# addon: it is built here from its bundled sources with node-gyp (no prebuilt binary is
# fetched); the others run no install scripts.
install_npm_peers() {
  local dir
  command -v npm >/dev/null 2>&1 || return 0
  for dir in "$(dirname "$0")"/../tests/couplings/peer/*/; do
    [ -f "$dir/package-lock.json" ] || continue
    if [ "$(basename "$dir")" = node-snap7 ]; then
      (cd "$dir" && npm_config_nodedir=/usr npm_config_build_from_source=true \
        npm ci --no-audit --no-fund --loglevel=error >/dev/null 2>&1) || echo "npm ci in $dir failed" >&2
    else
      (cd "$dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null 2>&1) ||
        echo "npm ci in $dir failed" >&2
    fi
  done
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
