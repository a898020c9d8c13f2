#!/usr/bin/env bash
# Installs what is missing, builds the tool, and runs it on the bundled sample document: the directives it reads,
# the unpacked document, and the design data of its artboards, colours and text styles. Everything the runs write
# stays in the build tree's demo/ folder, replaced at each run, so that every path the demo prints can be opened after.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build_dir="${BUILD_DIR:-build}"
if [[ "$build_dir" != /* ]]; then
    build_dir="$root/$build_dir"
fi

./scripts/deps.sh
# The summaries below read the JSON results with Python.
./scripts/deps.sh python3
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" >/dev/null
cmake --build "$build_dir" --target quarveltool --parallel "$(nproc)"
tool="$build_dir/src/quarveltool"

work="$build_dir/demo"
rm -rf "$work"
mkdir -p "$work"

# The directives name the document relatively, as "Sample.sketch" in the folder the tool runs in.
(cd examples/sample && /usr/bin/zip -q -X -r "$work/Sample.sketch" document.json meta.json pages)
cd "$work"

body_text() { python3 -c 'import json, sys; print(json.load(sys.stdin)["body"][sys.argv[1]])' "$1" <<<"$envelope"; }

# Prints the command and its envelope, and keeps the envelope for body_text.
run() {
    echo "\$ quarveltool $*"
    envelope="$("$tool" "$@")"
    echo "$envelope"
    echo
}

options=(--barrel-type project --keep-grouped-layer-names false --keep-grouped-symbol-names false
         --use-symbol-instance-names false --convert-symbols-to-components true --import-sorting-type position)

for kind in artboards colors textStyles; do
    directives="$root/examples/directives/$kind.plist"
    run directives "$directives"
    run dump "$work/dump" "$directives" --use-symbol-instance-names false
    unzip_path="$(body_text unzipPath)"
    run parse Sample.sketch "$unzip_path" "$directives" "$work/parse-$kind" "${options[@]}"
    output="$(body_text responseFilePath)"
    python3 - "$output" <<'SUMMARY'
import json, sys

with open(sys.argv[1]) as file:
    result = json.load(file)

def layer_count(layers):
    return sum(1 + layer_count(layer.get("layers", [])) for layer in layers)

for key in ("screens", "components"):
    for collection in result.get(key, []):
        layers = collection["latestVersion"]["snapshot"].get("layers", [])
        print(f"{key[:-1]:>10}: {collection['name']} ({layer_count(layers)} layers)")
for color in result.get("colors", []):
    print(f"{'colour':>10}: {color.get('name', '(unnamed)')} rgba({color['r']}, {color['g']}, {color['b']}, {color['a']})")
for style in result.get("textStyles", []):
    print(f"{'text style':>10}: {style['name']} {style.get('fontFace', '')} {style.get('fontSize', '')}")
if "virtualComponents" in result:
    print(f"{'symbols':>10}: {', '.join(component['name'] for component in result['virtualComponents']) or 'none'}")
print(f"{'file':>10}: {sys.argv[1]}")
print()
SUMMARY
done

echo "The sample document, its unpacked copies and the parse outputs stay in $work"
