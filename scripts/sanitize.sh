#!/usr/bin/env bash
# Builds the test programs that start children (the target TestsThatStartChildren: the process layer's, the tool
# tests' and the command-line tests', with the tool, the fakes and the preloaded libraries they run) with the
# sanitizers, and runs their tests (the CTest label "children", copies under a prefix included), whose runs of the tool
# are sanitized as well. Once with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/, once with
# ThreadSanitizer into build-tsan/. A test fails on a sanitizer report, which ends the process that makes it. Each
# sanitizer is built and run whatever became of the other; the last lines name those whose build or tests failed, and
# the exit status is the sum of theirs: 1 for AddressSanitizer, 2 for ThreadSanitizer (64 for a setting it cannot
# take). It says how long each build and each test run took, and the machine's load as each began and ended. Not part
# of test.sh: each build takes many minutes.
#
#   SANITIZERS      the builds to run (default: "address thread")
#   SANITIZE_JOBS   how many jobs each build and each test run uses (default: every core)
#   SANITIZE_TESTS  narrows the labelled tests to those a CTest regular expression matches (default: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."

usage_error() {
    echo "$1" >&2
    exit 64
}

sanitizers=(${SANITIZERS:-address thread})
for sanitizer in "${sanitizers[@]}"; do
    if [ "$sanitizer" != address ] && [ "$sanitizer" != thread ]; then
        usage_error "SANITIZERS holds \"$sanitizer\": address, thread or both"
    fi
done
jobs="${SANITIZE_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    usage_error "SANITIZE_JOBS is \"$jobs\": a number of jobs, 1 or more"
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

# Everything the run makes outside the build folders, gone however the run ends (bash runs the EXIT trap as a signal
# such as Ctrl-C's ends it too): the suppressions file, and for each test run a temporary folder and a home folder of
# its own. Open to every user, as the tests run the tool as another user too.
run_folder="$(mktemp -d)"
chmod 755 "$run_folder"
trap 'rm -rf "$run_folder"' EXIT

# The command tests preload stand-ins into the tool (LD_PRELOAD), ahead of the sanitizer's own library. LeakSanitizer
# reads /proc as the process exits, which some tests hide (Support/ProcHidden.hpp): leaks are the fuzzers' to find.
export ASAN_OPTIONS="verify_asan_link_order=0:halt_on_error=1:detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The C++ library, built without ThreadSanitizer, counts the references to an exception (std::exception_ptr) unseen:
# an exception one thread reads and another destroys as it lets the last reference go looks like a race.
suppressions="$run_folder/thread-suppressions"
echo "race:std::__exception_ptr::exception_ptr::_M_release" >"$suppressions"
chmod 644 "$suppressions"
export TSAN_OPTIONS="halt_on_error=1:suppressions=$suppressions"

# The machine's load averages over the last 1, 5 and 15 minutes, as uptime gives them.
load() {
    uptime | sed 's/.*load average: //'
}

# Runs the command, then says how long it took and what the machine's load was as it ended.
timed() {
    local what="$1"
    shift
    local start="$SECONDS"
    local status=0
    "$@" || status=$?
    local seconds=$((SECONDS - start))
    echo "$what: $((seconds / 60)) min $((seconds % 60)) s, load as it ended: $(load)"
    return "$status"
}

build() {
    local build_dir="$1" sanitizer="$2"
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g1" \
        -DQUARVEL_SANITIZE="$sanitizer" -DQUARVEL_BUILD_BENCHMARKS=OFF "${launcher[@]}" >/dev/null &&
        cmake --build "$build_dir" --parallel "$jobs" --target TestsThatStartChildren
}

# The tests run as test.sh runs them: with a temporary folder open to everybody as /tmp is, since some tests give up
# the superuser's rights, with a home folder of their own, and without the settings that would have the tool keep its
# data and preferences elsewhere.
run_tests() {
    local build_dir="$1" sanitizer="$2"
    local test_tmp="$run_folder/$sanitizer-tmp"
    local test_home="$run_folder/$sanitizer-home"
    mkdir "$test_tmp" "$test_home" && chmod 1777 "$test_tmp" || return
    local status=0
    env -u XDG_DATA_HOME -u QUARVELTOOL_PREFERENCES_DIR TMPDIR="$test_tmp" TEST_TMPDIR="$test_tmp" \
        HOME="$test_home" ctest --test-dir "$build_dir" --label-regex '^children$' "${narrowing[@]}" \
        --no-tests=error --output-on-failure --parallel "$jobs" || status=$?
    rm -rf "$test_tmp" "$test_home"
    return "$status"
}

failures=()
passed=()
exit_status=0
for sanitizer in "${sanitizers[@]}"; do
    build_dir="build-${sanitizer:0:1}san"
    if [ "$sanitizer" = address ]; then
        name=AddressSanitizer
        failure_bit=1
    else
        name=ThreadSanitizer
        failure_bit=2
    fi
    echo "$name: building into $build_dir with $jobs jobs; load as it starts: $(load)"
    if ! timed "$name build" build "$build_dir" "$sanitizer"; then
        failures+=("$name: the build failed")
        exit_status=$((exit_status | failure_bit))
        continue
    fi
    if timed "$name tests" run_tests "$build_dir" "$sanitizer"; then
        passed+=("$name")
    else
        failures+=("$name: tests failed")
        exit_status=$((exit_status | failure_bit))
    fi
done

if [ "${#failures[@]}" -ne 0 ]; then
    printf '%s\n' "${failures[@]}" >&2
    exit "$exit_status"
fi
passed_names="${passed[*]}"
echo "Every test passed under ${passed_names// / and }"
