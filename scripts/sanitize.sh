#!/usr/bin/env bash
# Builds the test programs that start children (the target TestsThatStartChildren: the process layer's, the tool
# tests' and the command-line tests', with the tool, the fakes and the preloaded libraries they run) with the
# sanitizers, and runs their tests (the CTest label "children", copies under a prefix included), whose runs of the tool
# are sanitized as well. Once with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/, once with
# ThreadSanitizer into build-tsan/. Fails on a failing test or a sanitizer report, which ends the process that makes
# it. Not part of test.sh: each build takes many minutes.
#
#   SANITIZERS      the builds to run (default: "address thread")
#   SANITIZE_JOBS   how many jobs each build and each test run uses (default: every core)
#   SANITIZE_TESTS  narrows the labelled tests to those a CTest regular expression matches (default: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."

sanitizers=(${SANITIZERS:-address thread})
jobs="${SANITIZE_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "SANITIZE_JOBS is \"$jobs\": a number of jobs, 1 or more" >&2
    exit 2
fi
narrowing=()
if [ -n "${SANITIZE_TESTS:-}" ]; then
    narrowing=(--tests-regex "$SANITIZE_TESTS")
fi

./scripts/deps.sh

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The command tests preload stand-ins into the tool (LD_PRELOAD), ahead of the sanitizer's own library. LeakSanitizer
# reads /proc as the process exits, which some tests hide (Support/ProcHidden.hpp): leaks are the fuzzers' to find.
export ASAN_OPTIONS="verify_asan_link_order=0:halt_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The C++ library, built without ThreadSanitizer, counts the references to an exception (std::exception_ptr) unseen:
# an exception one thread reads and another destroys as it lets the last reference go looks like a race. The file is
# one every user can read, as the tests run the tool as another user too.
suppressions="$(mktemp)"
trap 'rm -f "$suppressions"' EXIT
echo "race:std::__exception_ptr::exception_ptr::_M_release" >"$suppressions"
chmod 644 "$suppressions"
export TSAN_OPTIONS="halt_on_error=1:suppressions=$suppressions"

for sanitizer in "${sanitizers[@]}"; do
    build_dir="build-${sanitizer:0:1}san"
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g1" \
        -DQUARVEL_SANITIZE="$sanitizer" -DQUARVEL_BUILD_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
    cmake --build "$build_dir" --parallel "$jobs" --target TestsThatStartChildren
    # A temporary folder of the run's own, open to everybody as /tmp is, since some tests give up the superuser's
    # rights.
    test_tmp="$(mktemp -d)"
    chmod 1777 "$test_tmp"
    status=0
    TMPDIR="$test_tmp" TEST_TMPDIR="$test_tmp" \
        ctest --test-dir "$build_dir" --label-regex '^children$' "${narrowing[@]}" --no-tests=error \
        --output-on-failure --parallel "$jobs" || status=$?
    rm -rf "$test_tmp"
    if [ "$status" -ne 0 ]; then
        echo "The tests failed under the $sanitizer sanitizer" >&2
        exit "$status"
    fi
done
