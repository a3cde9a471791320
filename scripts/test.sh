#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite, then every fuzz
# target for a short time with its seeds (scripts/fuzz.sh).
#
#   KORVEX_FUZZ_SECONDS=N  seconds per fuzz target (default 8; 0 leaves the fuzz run out)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset ci
cmake --build --preset ci -j "$(nproc)"
ctest --preset ci -j "$(nproc)"
fuzz_seconds=${KORVEX_FUZZ_SECONDS:-8}
if [[ "$fuzz_seconds" != 0 ]]; then
  KORVEX_BUILD_JOBS=${KORVEX_BUILD_JOBS:-$(nproc)} KORVEX_FUZZ_JOBS=${KORVEX_FUZZ_JOBS:-$(nproc)} \
    bash scripts/fuzz.sh "$fuzz_seconds"
fi
