#!/usr/bin/env bash
# Writes cmake/ToolCodeOrder.txt, the order in which the link lays out the tool's functions: it runs parse on the
# bundled sample document (for its artboards, colours and text styles) under valgrind's callgrind and lists, one
# symbol a line, first every function of the tool run before the first document file is read in full, then every
# other function the runs call. The list only moves code: a function it names that no longer exists is passed over,
# and one it leaves out keeps its usual place. Installs valgrind when it is missing; the tests and CI never need it.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build_dir="${BUILD_DIR:-build}"

./scripts/deps.sh valgrind
work="$(mktemp -d)"
trap 'rm -rf "$work"; cmake -S . -B "$build_dir" -DQUARVEL_ORDER_CODE=ON >/dev/null' EXIT
# The profiled tool keeps the usual layout, whose text section callgrind reads the names of functions in.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARVEL_ORDER_CODE=OFF >/dev/null
cmake --build "$build_dir" --target quarveltool --parallel "${JOBS:-3}"
tool="$(realpath "$build_dir/src/quarveltool")"

(cd examples/sample && /usr/bin/zip -q -X -r "$work/Sample.sketch" document.json meta.json pages)

options=(--barrel-type project --keep-grouped-layer-names false --keep-grouped-symbol-names false
         --use-symbol-instance-names false --convert-symbols-to-components true --import-sorting-type position)
for kind in artboards colors textStyles; do
    # A profile is written at the end of every document read: the first one holds what ran before the first read
    # ended, the last one (without a number) what ran after the last.
    (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$work/$kind.profile" --demangle=no \
        --compress-strings=no --dump-instr=no --dump-after='_ZN8platform4json6Reader9parseFile*' \
        "$tool" parse Sample.sketch "$root/examples/sample" "$root/examples/directives/$kind.plist" \
        "$work/$kind" "${options[@]}" >"$work/$kind.log" 2>&1) || { cat "$work/$kind.log"; exit 1; }
done

# Every function of the tool with a cost in the given profiles, without callgrind's recursion marks, and without
# the names callgrind makes up for code it has no symbol for.
functions() {
    awk -v tool="$tool" '/^ob=/ { own = substr($0, 4) == tool } /^fn=/ && own { sub(/^fn=/, ""); sub(/\047[0-9]+$/, ""); print }' "$@" |
        grep -E '^[A-Za-z_][A-Za-z0-9_.$]*$' | LC_ALL=C sort -u
}

# Each function with every other name of its code: a complete constructor or destructor is the base one's code
# under a second name, and the section holding the code is named after the base one.
with_aliases() {
    nm --defined-only "$tool" | awk 'NR == FNR { if (NF == 3) names[$1] = names[$1] " " $3; address[$3] = $1; next }
                                     $1 in address { print $1; n = split(names[address[$1]], all, " ");
                                                     for (i = 1; i <= n; i++) if (all[i] != $1) print all[i] }' - "$1"
}

functions "$work"/*.profile.1 >"$work/first"
functions "$work"/*.profile* | LC_ALL=C comm -23 - "$work/first" >"$work/later"
cat "$work/first" "$work/later" >"$work/called"
with_aliases "$work/called" | awk '!seen[$0]++' >cmake/ToolCodeOrder.txt
echo "cmake/ToolCodeOrder.txt: $(wc -l <"$work/first") functions before the first read ends, $(wc -l <"$work/later") after; the next build links with it"
