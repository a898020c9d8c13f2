#!/usr/bin/env bash
# Rewrites every expected output in tests/expected/ from the current build and prints what changed: each file
# added or changed, with the number of values that differ and the first few places; `git diff tests/expected` then
# shows them pretty-printed. Commit the result together with the change that moved the output, and say in the commit
# message why it moved.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"

# git diff shows the expected outputs, single lines of JSON, pretty-printed (.gitattributes names them): the driver
# is set here, since a clone does not carry git's settings.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git config diff.expected-json.textconv scripts/expected-json-textconv.sh
fi

./scripts/build.sh >/dev/null
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
QUARVEL_UPDATE_EXPECTED=1 "$build_dir/tests/CommandLineTests" \
    --gtest_filter='ExpectedParseOutput*:Documents/ExpectedParseOutput*:ExpectedEnvelope*:Kinds/ExpectedEnvelope*' >"$report" || { cat "$report"; exit 1; }

# A changed file's line is followed by its first differing places, each indented by four spaces.
awk '
    /^expected-output: / { total++; shown = ($0 !~ /: unchanged$/); if (shown) { moved++; sub(/^expected-output: /, ""); print } next }
    /^    / { if (shown) print; next }
    { shown = 0 }
    /^\[  SKIPPED \]/ { skipped++ }
    END {
        if (moved == 0) print "All " total " expected outputs are unchanged.";
        else print moved " of " total " expected outputs added or changed.";
        if (skipped > 0) print skipped " cases skipped (is the outside corpus absent?); their expected outputs were kept.";
    }' "$report"
