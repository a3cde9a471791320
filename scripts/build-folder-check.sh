#!/usr/bin/env bash
# The running program writes nothing below its build folder: the test run (which starts the
# program, its windows and its companions from there) must leave the build folder's files as
# the build made them. Run "list" before the tests and "compare" after them.
#
#   build-folder-check.sh list <build folder> <list file>
#   build-folder-check.sh compare <build folder> <list file>
#
# Left out are what the test run itself owns: CTest's log folder, the test programs'
# settings folder (KORVEX_TEST_CONFIG_HOME, each program's own folder in it goes when it
# ends), the folders of the configure-time guard tests, each user journey's folder (its
# desktop, home, project copy, logs and the screenshot of a failure, made by the journey) and
# the folders tests write their products into: the samples the sample maker writes
# (made-sample), the copy the sorting sample's macro runs on (macro-sample) and the fuzz
# targets' seeds (fuzz-seeds).
set -euo pipefail

mode=${1:?list or compare}
build=${2:?build folder}
listing=${3:?list file}

list_files() {
  (cd "$build" && find . -mindepth 1 \
      \( -path ./Testing -o -path ./test-config -o -path './tests/cmake/LinkGuard-*' \
         -o -path ./made-sample -o -path ./macro-sample -o -path ./fuzz-seeds \
         -o -path './tests/cmake/Guards-*' \
         -o \( -type d -regex '\./tests/journeys/[^/]*' ! -name CMakeFiles \) \) -prune -o -print) | LC_ALL=C sort
}

case "$mode" in
  list)
    list_files > "$listing"
    ;;
  compare)
    after=$(mktemp)
    trap 'rm -f "$after"' EXIT
    list_files > "$after"
    if ! diff_out=$(diff "$listing" "$after"); then
      echo "The test run changed the build folder $build (> new, < gone):" >&2
      echo "$diff_out" | grep '^[<>]' >&2
      exit 1
    fi
    echo "The build folder holds what the build made: nothing was written below it during the tests."
    ;;
  *)
    echo "usage: $0 list|compare <build folder> <list file>" >&2
    exit 2
    ;;
esac
