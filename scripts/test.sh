#!/usr/bin/env bash
# Installs what is missing, builds, fuzzes every reader of untrusted input for a short while, and runs every test.
# QUARVEL_SKIP_FUZZ=1 leaves the fuzzing out.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
if [ "${QUARVEL_SKIP_FUZZ:-0}" != 1 ]; then
    ./scripts/fuzz.sh
fi
# A test still running after five minutes hangs.
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" --timeout 300
