#!/usr/bin/env bash
# Counts the instructions of the parse command under valgrind's callgrind: against its floor (parse the same JSON
# once, write as many bytes) on the largest corpus document and on a generated 100 MB document, printing both counts
# and their ratio, and per screen on the growth cases (the largest corpus document's pages repeated, sheets of icons
# with uneven tops, a pile of symbol masters beside rows that go round; per layer, nested exportable groups, the same
# painted rectangles below 1 to 450 nested groups, at whole numbers, fitted to rectangles 10.3 wide or at 0.1, 0.3 or
# 1e-10 in each other, and slices in nested groups or beside as many bitmaps). Installs valgrind when it is missing;
# the tests and CI never need it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"

./scripts/deps.sh valgrind
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target ParseBenchmark --parallel "${JOBS:-3}"
uptime
"$build_dir/bench/ParseBenchmark" --benchmark_filter=CountInstructions "$@"
