#!/usr/bin/env bash
# Installs what is needed, builds Korvex and starts it on the sample project.
# Without a display it runs headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
project="${1:-samples/Conveyor}"
exec build/release/src/app/korvex "$project"
