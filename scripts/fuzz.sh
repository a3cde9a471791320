#!/usr/bin/env bash
# Builds the libFuzzer programs (preset "fuzz", clang) and runs every fuzz target for a fixed
# time, several at once. Seeds come from the program's own writers; each target's corpus
# grows in build/fuzz/corpus/<target>, findings land in build/fuzz/findings/<target>.
#
#   scripts/fuzz.sh [seconds per target, default 600] [targets ...]
#   KORVEX_FUZZ_JOBS=N   how many targets run at the same time (default 3)
#   KORVEX_BUILD_JOBS=N  parallel compile jobs of the fuzz build (default 4)
#
# Ends non-zero when a target found something; the last line of each log says how many
# inputs it ran.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
jobs=${KORVEX_FUZZ_JOBS:-3}
# Every target the build knows: the list KORVEX_FUZZ_TARGETS of fuzz/CMakeLists.txt.
read -r -a all <<<"$(sed -n '/^set(KORVEX_FUZZ_TARGETS/,/)/p' fuzz/CMakeLists.txt | tr -d '()' |
  sed 's/set\s*KORVEX_FUZZ_TARGETS//' | tr -s ' \n' ' ')"
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then targets=("${all[@]}"); fi

cmake --preset fuzz >/dev/null
# Targets named on the command line: only their programs and the seed writer are built.
if [[ $# -gt 0 ]]; then
  cmake --build --preset fuzz -j "${KORVEX_BUILD_JOBS:-4}" --target korvex_fuzz_seeds "${targets[@]/#/korvex_fuzz_}"
else
  cmake --build --preset fuzz -j "${KORVEX_BUILD_JOBS:-4}"
fi
build="$PWD/build/fuzz"  # absolute: every target works in a folder of its own
rm -rf "$build/fuzz-seeds"
KORVEX_CONFIG_HOME="$build/fuzz-config" "$build/fuzz/korvex_fuzz_seeds" "$build/fuzz-seeds" >/dev/null

run() {
  local t=$1
  local corpus="$build/corpus/$t" findings="$build/findings/$t" log="$build/fuzz-$t.log"
  mkdir -p "$corpus" "$findings"
  local regressions=
  [[ -d "$PWD/fuzz/regressions/$t" ]] && regressions="$PWD/fuzz/regressions/$t"
  # Each input gets 2 GB and 10 s: far beyond what the program's own limits allow.
  if KORVEX_CONFIG_HOME="$build/fuzz-config" \
      "$build/fuzz/korvex_fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "$build/fuzz-seeds/$t" $regressions >"$log" 2>&1; then
    echo "$t: $(grep -m1 -E '^Done [0-9]+ runs' "$log" || echo 'no summary') "
  else
    echo "$t: FINDING, see $log and $findings/"
    tail -n 60 "$log" | sed "s/^/  $t| /"
    return 1
  fi
}

rm -f "$build"/fuzz-*.failed
for t in "${targets[@]}"; do
  while (( $(jobs -rp | wc -l) >= jobs )); do wait -n || true; done
  run "$t" || touch "$build/fuzz-$t.failed" &
done
wait
if compgen -G "$build/fuzz-*.failed" >/dev/null; then exit 1; fi
