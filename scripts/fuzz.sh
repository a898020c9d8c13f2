#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) into build-fuzz/ and runs
# each one for a bounded time, starting from its seeds. Fails on a crash, a sanitizer report, a leak, or an input that
# takes longer than FUZZ_INPUT_TIMEOUT seconds; the input that did it is left in the artifact folder.
#
#   FUZZ_SECONDS        seconds per target (default 25)
#   FUZZ_JOBS           targets run at once (default: half the cores)
#   FUZZ_TARGETS        the targets to run (default: all)
#   FUZZ_CORPUS_DIR     where each target's grown corpus is kept between runs (default: a temporary folder)
#   FUZZ_ARTIFACT_DIR   where failing inputs are written (default: build-fuzz/artifacts)
#   FUZZ_INPUT_TIMEOUT  seconds one input may take (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-25}"
cores="$(nproc)"
jobs="${FUZZ_JOBS:-$(( cores > 1 ? cores / 2 : 1 ))}"
input_timeout="${FUZZ_INPUT_TIMEOUT:-5}"
targets=(${FUZZ_TARGETS:-SketchDocumentFuzzer SketchPageFuzzer KeyedArchiveFuzzer PropertyListFuzzer BookmarkFuzzer
                         ParseOutputFuzzer DocumentArchiveFuzzer})

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Fuzz \
    -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" -DQUARVEL_BUILD_FUZZERS=ON -DQUARVEL_BUILD_TESTS=OFF \
    -DQUARVEL_BUILD_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build_dir" --parallel "${FUZZ_BUILD_JOBS:-$cores}" --target fuzzers

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
corpus_root="${FUZZ_CORPUS_DIR:-$work/corpus}"
artifacts="$(realpath -m "${FUZZ_ARTIFACT_DIR:-$build_dir/artifacts}")"
mkdir -p "$artifacts"

# The documents and directives in examples/ seed the readers of their formats besides each target's own seeds.
example_seeds() {
    case "$1" in
        SketchDocumentFuzzer) echo examples/sample/document.json ;;
        SketchPageFuzzer) echo examples/sample/pages/*.json ;;
        PropertyListFuzzer) echo examples/directives/*.plist ;;
    esac
}

run_target() {
    local target="$1"
    local corpus="$corpus_root/$target"
    mkdir -p "$corpus"
    cp -n fuzz/seeds/"$target"/* $(example_seeds "$target") "$corpus"/ 2>/dev/null || true
    local log="$work/$target.log"
    if "$build_dir/fuzz/$target" -max_total_time="$seconds" -timeout="$input_timeout" -rss_limit_mb=2048 \
        -dict=fuzz/sketch.dict -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$corpus" >"$log" 2>&1; then
        echo "$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no fault"
    else
        tail -n 60 "$log"
        echo "$target: FAILED (inputs in $artifacts)"
        return 1
    fi
}

failed=0
running=0
for target in "${targets[@]}"; do
    if (( running >= jobs )); then
        wait -n || failed=1
        running=$(( running - 1 ))
    fi
    run_target "$target" &
    running=$(( running + 1 ))
done
while (( running > 0 )); do
    wait -n || failed=1
    running=$(( running - 1 ))
done
exit "$failed"
