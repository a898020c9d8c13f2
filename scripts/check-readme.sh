#!/usr/bin/env bash
# Runs the console examples of README.md and docs/usage.md and fails unless each command prints what the page shows
# after it. Each page's ```console blocks run in order, in one bash shell of their own started in the project's root:
# every "$ " line is a command (with its "\" continuation lines, and the body of a here-document), and the lines up to
# the next command or the end of the block are what it prints, standard output and standard error together. The tool
# is the one of the build folder (BUILD_DIR, build by default): where that is not build/, the pages' "$PWD/build/" is
# read as it. Before comparing, both sides have their temporary folder written as /tmp, the random part of a folder
# name that mktemp made (name.XXXXXX) as XXXXXX and every UUID as <UUID>. The commands run with a temporary folder
# (TMPDIR) of this script's own, removed at the end; test.sh runs it after the demo check.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
if [ ! -x "$build_dir/src/quarveltool" ]; then
    echo "There is no $build_dir/src/quarveltool: build it first (./scripts/build.sh)" >&2
    exit 1
fi
./scripts/deps.sh python3 zip

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"

python3 - "$work" "$(realpath "$build_dir")" README.md docs/usage.md <<'CHECK'
import difflib, os, re, subprocess, sys

work, build_dir, pages = sys.argv[1], sys.argv[2], sys.argv[3:]
temporary = os.path.join(work, "tmp")
root = os.getcwd()


def examples(page):
    """The commands of the page's console blocks, each as (line number, command text, lines shown after it)."""
    found, command, in_block, heredoc_end = [], None, False, None
    with open(page, encoding="utf-8") as file:
        lines = file.read().splitlines()
    for number, line in enumerate(lines, 1):
        if not in_block:
            in_block = line.strip() == "```console"
        elif heredoc_end is not None:
            command[1].append(line)
            heredoc_end = None if line == heredoc_end else heredoc_end
        elif command and command[1][-1].endswith("\\"):
            command[1].append(line)
        elif line.strip() == "```":
            in_block, command = False, None
        elif line.startswith("$ "):
            command = (number, [line[2:]], [])
            found.append(command)
            heredoc = re.search(r"<<-?\s*'?(\w+)'?", line)
            heredoc_end = heredoc.group(1) if heredoc else None
        elif command:
            command[2].append(line)
        else:
            raise SystemExit(f"{page}:{number}: output before any command in a console block")
    return [(number, "\n".join(text), shown) for number, text, shown in found]


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return file.read()
    except FileNotFoundError:
        return None


def normalised(text):
    text = text.replace(os.path.realpath(temporary), "/tmp").replace(temporary, "/tmp")
    text = re.sub(r"(/tmp/[\w-]+)\.[A-Za-z0-9]{6,}(?![A-Za-z0-9])", r"\1.XXXXXX", text)
    return re.sub(r"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}", "<UUID>", text)


faults = 0
for page in pages:
    commands = examples(page)
    if not commands:
        print(f"{page}: no console examples found", file=sys.stderr)
        faults += 1
        continue
    captures = os.path.join(work, os.path.basename(page))
    os.mkdir(captures)
    script = []
    for index, (_, text, _) in enumerate(commands):
        if build_dir != os.path.join(root, "build"):
            text = text.replace("$PWD/build/", build_dir + "/")
        script += ["{", text, f"}} >'{captures}/{index}' 2>&1", f"echo $? >'{captures}/{index}.status'"]
    environment = dict(os.environ, TMPDIR=temporary)
    environment.pop("BASH_ENV", None)
    subprocess.run(["bash", "--noprofile", "--norc", "-c", "\n".join(script)], cwd=root, env=environment,
                   stdin=subprocess.DEVNULL, timeout=600, check=False)
    for index, (number, text, shown) in enumerate(commands):
        printed = read(os.path.join(captures, str(index))) or ""
        status = read(os.path.join(captures, f"{index}.status"))
        status = "none: the shell had ended before it" if status is None else int(status)
        expected = [normalised(line) for line in shown]
        actual = [normalised(line) for line in printed.splitlines()]
        if expected == actual and status == 0:
            continue
        faults += 1
        print(f"{page}:{number}: $ {text}", file=sys.stderr)
        if status != 0:
            print(f"  ended with exit status {status}", file=sys.stderr)
        for line in difflib.unified_diff(expected, actual, f"{page} (as shown)", "printed", lineterm=""):
            print("  " + line, file=sys.stderr)
        # Result lines are long: the first place where a line differs is shown as well.
        for shown_line, printed_line in zip(expected, actual):
            if shown_line != printed_line:
                column = len(os.path.commonprefix([shown_line, printed_line]))
                start = max(0, column - 30)
                print(f"  first difference at column {column + 1}:", file=sys.stderr)
                print(f"    shown:   …{shown_line[start:column + 40]}", file=sys.stderr)
                print(f"    printed: …{printed_line[start:column + 40]}", file=sys.stderr)
                break
    print(f"{page}: {len(commands)} commands run", flush=True)
sys.exit(1 if faults else 0)
CHECK
echo "The console examples print what the pages show"
