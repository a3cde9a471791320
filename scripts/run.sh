#!/usr/bin/env bash
# Installs what is needed, builds Korvex (the program, its companion programs and the sample
# maker; no tests, benchmarks or fuzz programs) and starts it on the sample project.
# Without a display it runs headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
# The companions are built only where their folders are part of the build (GUI builds).
targets=(korvex korvex_make_sample)
known=$(cmake --build --preset release --target help)
for t in quillon brassel mirtane; do
  if grep -q "^$t:" <<<"$known"; then targets+=("$t"); fi
done
cmake --build --preset release -j "$(nproc)" --target "${targets[@]}"
project="${1:-samples/Conveyor}"
exec build/release/src/app/korvex "$project"
