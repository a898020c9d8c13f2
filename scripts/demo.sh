#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tool on the bundled sample document.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
QUARVEL_BUILD_TESTS=OFF ./scripts/build.sh
./build/src/quarveltool
