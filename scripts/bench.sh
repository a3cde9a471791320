#!/usr/bin/env bash
# Builds the release tree and runs every benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release
cmake --build --preset release -j "$(nproc)"
for b in build/release/bench/*_bench build/release/bench/*/*_bench; do
  echo "== $b"
  "$b" "$@"
done
