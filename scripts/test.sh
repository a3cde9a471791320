#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite (checking that it
# wrote nothing below the build folder), then every fuzz target for a short time with its
# seeds (scripts/fuzz.sh).
#
#   KORVEX_FUZZ_SECONDS=N  seconds per fuzz target (default 8; 0 leaves the fuzz run out)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset ci
cmake --build --preset ci -j "$(nproc)"
# The program and its tests write nothing below the build folder (scripts/build-folder-check.sh).
build_listing=$(mktemp)
bash scripts/build-folder-check.sh list build/ci "$build_listing"
# A test that fails under the load of the whole suite runs once more on its own: it is named
# in the log, and one that fails again fails the run.
if ! ctest --preset ci -j "$(nproc)"; then
  echo "Some tests failed under the suite's load; they run once more on their own:" >&2
  ctest --preset ci --rerun-failed --output-on-failure
fi
bash scripts/build-folder-check.sh compare build/ci "$build_listing"
rm -f "$build_listing"
fuzz_seconds=${KORVEX_FUZZ_SECONDS:-8}
if [[ "$fuzz_seconds" != 0 ]]; then
  KORVEX_BUILD_JOBS=${KORVEX_BUILD_JOBS:-$(nproc)} KORVEX_FUZZ_JOBS=${KORVEX_FUZZ_JOBS:-$(nproc)} \
    bash scripts/fuzz.sh "$fuzz_seconds"
fi
