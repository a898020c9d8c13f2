#!/usr/bin/env bash
# Installs what is missing, builds, fuzzes the readers of untrusted input for a short while, and runs every test.
# QUARVEL_SKIP_FUZZ=1 leaves the fuzzing out.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
if [ "${QUARVEL_SKIP_FUZZ:-0}" != 1 ]; then
    ./scripts/fuzz.sh
fi
# The tests run with a temporary folder and a home folder of this run's own, and without the settings that would have
# the tool keep its data and preferences elsewhere, so that a run in another clone at the same time shares no folder
# with this one. The temporary folder is open to everybody as /tmp is, since some tests give up the superuser's
# rights. The tests must leave nothing in the home folder, nothing in the temporary folder but the tool's own folder,
# and nothing in that one.
run_folder="$(mktemp -d)"
# A failing test may leave folders that its user may not write in or enter: each is given back those rights first, so
# that the run folder goes whatever the tests left. A right that cannot be given back is named on standard error, and
# the removal runs all the same.
trap 'chmod -R u+rwX "$run_folder" || true; rm -rf "$run_folder"' EXIT
test_tmp="$run_folder/tmp"
test_home="$run_folder/home"
mkdir "$test_tmp" "$test_home"
chmod 755 "$run_folder"
chmod 1777 "$test_tmp"
# Every test has a limit of its own (tests/CMakeLists.txt); one given none hangs after five minutes.
env -u XDG_DATA_HOME -u QUARVELTOOL_PREFERENCES_DIR TMPDIR="$test_tmp" TEST_TMPDIR="$test_tmp" HOME="$test_home" \
    ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" --timeout 300
left="$(find "$test_home" "$test_tmp" -mindepth 1 -maxdepth 1 ! -path "$test_tmp/io.quarvel.quarvelTool")"
if [ -d "$test_tmp/io.quarvel.quarvelTool" ]; then
    left="$left$(find "$test_tmp/io.quarvel.quarvelTool" -mindepth 1 -maxdepth 1 -printf '\n%p')"
fi
left="${left#$'\n'}"
if [ -n "$left" ]; then
    echo "The tests left these in their home or temporary folder:" >&2
    echo "$left" >&2
    exit 1
fi
# The demo runs on what the tests built, and keeps every result it shows.
./scripts/check-demo.sh
# The console examples of the README and the usage page print what the pages show, and that check fails each fault it
# is there to catch.
./scripts/check-readme.sh
./scripts/check-readme-faults.sh
