#!/usr/bin/env bash
# Runs ./scripts/demo.sh twice, with the build folder named as given and then by its absolute path, each time with a
# temporary folder of its own, and fails unless every path the demo printed is there and holds what it says: the parse
# outputs are JSON holding the screens, colours and text styles the summaries list; the second run replaced what the
# first one wrote; the temporary folder is left as it was. test.sh runs it after the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build_dir="${BUILD_DIR:-build}"
absolute_build_dir="$(realpath -m "$build_dir")"
./scripts/deps.sh python3

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run_demo() {
    local name="$1" build="$2"
    mkdir "$work/$name-tmp"
    if ! TMPDIR="$work/$name-tmp" BUILD_DIR="$build" ./scripts/demo.sh >"$work/$name.log" 2>&1; then
        cat "$work/$name.log"
        echo "The demo with BUILD_DIR=$build failed" >&2
        exit 1
    fi
}

run_demo first "$build_dir"
run_demo second "$absolute_build_dir"

python3 - "$work" "$absolute_build_dir/demo" <<'CHECK'
import json, os, re, sys

work, demo = sys.argv[1], sys.argv[2]
faults = []

def check(condition, fault):
    if not condition:
        faults.append(fault)

# The keys of the envelopes that name what a run read or wrote; the directives' sketchtoolURL names an application
# of another system and is not looked for.
path_keys = ("fileURL", "documentFileURL", "filePath", "sourceFilePath", "unzipPath", "responseFilePath")

def log_lines(run):
    with open(os.path.join(work, run + ".log")) as file:
        return file.read().splitlines()

def bodies(lines):
    return [json.loads(line).get("body", {}) for line in lines if line.startswith("{")]

def printed_paths(lines):
    return [body[key].removeprefix("file://") for body in bodies(lines) for key in path_keys if key in body]

def summaries(lines):
    """Each parse output the summaries name, with the (kind, text) lines listed above it."""
    listed, result = [], []
    for line in lines:
        match = re.match(r"^ *([a-z ]+): (.*)$", line)
        if not match or line.startswith("$"):
            continue
        kind, text = match.groups()
        if kind == "file":
            result.append((text, listed))
            listed = []
        else:
            listed.append((kind, text))
    return result

def check_output(path, listed):
    try:
        with open(path) as file:
            output = json.load(file)
    except (OSError, ValueError) as error:
        faults.append(f"{path}: {error}")
        return
    names = {
        "screen": [item["name"] for item in output.get("screens", [])],
        "component": [item["name"] for item in output.get("components", [])],
        "colour": [item.get("name", "(unnamed)") for item in output.get("colors", [])],
        "text style": [item["name"] for item in output.get("textStyles", [])],
    }
    check(listed, f"{path}: the summary lists nothing")
    for kind, text in listed:
        if kind in names:
            check(any(text.startswith(name + " ") for name in names[kind]), f"{path}: no {kind} for '{text}'")

lines = log_lines("second")
for path in printed_paths(lines):
    check(os.path.exists(path), f"printed but not there: {path}")
    check(path.startswith(demo + "/") or path.startswith(os.getcwd() + "/examples/"),
          f"outside the demo folder: {path}")
outputs = summaries(lines)
check(len(outputs) == 3, f"{len(outputs)} parse outputs summarised, not 3")
for path, listed in outputs:
    check(path.startswith(demo + "/"), f"outside the demo folder: {path}")
    check_output(path, listed)
check(lines and lines[-1].endswith(demo), f"the last line does not name {demo}")

for run in ("first", "second"):
    left = os.listdir(os.path.join(work, run + "-tmp"))
    check(not left, f"the {run} run left {left} in its temporary folder")

first_unpacked = [body["unzipPath"] for body in bodies(log_lines("first")) if "unzipPath" in body]
check(len(first_unpacked) == 3, f"the first run printed {len(first_unpacked)} unpacked documents, not 3")
for path in first_unpacked:
    check(path.startswith(demo + "/"), f"the first run unpacked outside the demo folder: {path}")
    check(not os.path.exists(path), f"the second run kept what the first one unpacked: {path}")
unpacked = os.listdir(os.path.join(demo, "dump"))
check(len(unpacked) == 3, f"{len(unpacked)} unpacked documents in the demo folder, not 3")

for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
CHECK
echo "The demo keeps what it shows in $absolute_build_dir/demo"
