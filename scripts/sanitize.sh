#!/usr/bin/env bash
# Builds the tool and the tests that start children with the sanitizers and runs those tests: the process layer's
# (ProcessTests, ProcessLifetimeTests) and the dump command's (DumpCommand, DumpArchive...), which run the tool built
# the same way. Once with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/, once with ThreadSanitizer
# into build-tsan/. Fails on a failing test or a sanitizer report, which ends the process that makes it. Not part of
# test.sh: each build takes many minutes.
#
#   SANITIZERS      the builds to run (default: "address thread")
#   SANITIZE_TESTS  the tests to run, as a CTest regular expression (default: the ones above)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh

sanitizers=(${SANITIZERS:-address thread})
tests="${SANITIZE_TESTS:-^(Process(Lifetime)?Tests|Dump(Command|Archive[A-Za-z]*))\.}"
cores="$(nproc)"

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The command tests preload stand-ins into the tool (LD_PRELOAD), ahead of the sanitizer's own library. LeakSanitizer
# reads /proc as the process exits, which some tests hide (Support/ProcHidden.hpp): leaks are the fuzzers' to find.
export ASAN_OPTIONS="verify_asan_link_order=0:halt_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1"

for sanitizer in "${sanitizers[@]}"; do
    build_dir="build-${sanitizer:0:1}san"
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g1" \
        -DQUARVEL_SANITIZE="$sanitizer" -DQUARVEL_BUILD_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
    cmake --build "$build_dir" --parallel "$cores" --target quarveltool PlatformTests CommandLineTests
    # A temporary folder of the run's own, open to everybody as /tmp is, since some tests give up the superuser's
    # rights.
    test_tmp="$(mktemp -d)"
    chmod 1777 "$test_tmp"
    status=0
    TMPDIR="$test_tmp" TEST_TMPDIR="$test_tmp" \
        ctest --test-dir "$build_dir" --tests-regex "$tests" --output-on-failure --parallel "$cores" || status=$?
    rm -rf "$test_tmp"
    if [ "$status" -ne 0 ]; then
        echo "The tests failed under the $sanitizer sanitizer" >&2
        exit "$status"
    fi
done
