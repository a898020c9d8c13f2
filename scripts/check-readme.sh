#!/usr/bin/env bash
# Runs the console examples of README.md and docs/usage.md (or of the pages named as arguments) and fails unless each
# command prints what the page shows after it. Each page's ```console blocks run in order, in one bash shell of their
# own (with pipefail, so a pipeline fails where any of its commands does) started in the project's root: every "$ "
# line is a command (with its "\" continuation lines, and the body of a here-document), and the lines up to the next
# command or the end of the block are what it prints on standard output. The pages show no line of standard error: a
# command must print nothing there, and an example that shows a reason the tool prints there sends it to a file and
# prints the file. The tool is the one of the build folder (BUILD_DIR, build by default): where that is not build/, the
# pages' "$PWD/build/" is read as it.
# The commands run with a temporary folder (TMPDIR) of this script's own, removed at the end, which is written as /tmp
# in what they print; a path in the real /tmp is written as "<real /tmp>", so it differs from what the page shows.
# Before comparing, each side numbers its UUIDs (<UUID-1>, <UUID-2>…) and the random parts of the names that mktemp
# made (name.XXXXXX-1…) in the order they first appear in the page's run, so the same identifier must stand wherever
# the page repeats it; the UUIDs of the files in examples/ (the bundled sample and directives) are fixed and compared as
# they are.
# Each page runs with a home folder (HOME) of its own, empty at the start, and with no XDG_…_HOME or QUARVELTOOL_…
# setting, as a new user's would; it fails where its examples leave anything there, or anything in the real /tmp or
# /var/tmp: an entry there (at any depth) after the page's run and not before, made by the run. Run as root, the
# page's shell has a group of its own, which all it makes carries, so that what other programs make there meanwhile is
# not counted; run as another user, it has that user's group, and what the user's other programs make there meanwhile
# counts too. test.sh runs it after the demo check.
set -euo pipefail
pages=()
for page in "$@"; do
    pages+=("$(realpath "$page")")
done
cd "$(dirname "$0")/.."
if [ ${#pages[@]} -eq 0 ]; then
    pages=(README.md docs/usage.md)
fi
build_dir="${BUILD_DIR:-build}"
if [ ! -x "$build_dir/src/quarveltool" ]; then
    echo "There is no $build_dir/src/quarveltool: build it first (./scripts/build.sh)" >&2
    exit 1
fi
./scripts/deps.sh python3 zip

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"

python3 - "$work" "$(realpath "$build_dir")" "${pages[@]}" <<'CHECK'
import difflib, grp, os, pathlib, random, re, subprocess, sys

work, build_dir, pages = os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3:]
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


UUID = re.compile(r"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")
TEMPORARY_NAME = re.compile(r"((?:/tmp|<real /tmp>)/[\w-]+)\.([A-Za-z0-9]{6,})(?![A-Za-z0-9])")
REAL_TMP = re.compile(r"(?<![\w.~-])/tmp(?![\w.-])")


def fixed_uuids():
    """The UUIDs in the files of examples/ and in their names, in capitals: the sample's own, the same on every run."""
    found = set()
    for folder, _, names in os.walk("examples"):
        for name in names:
            path = os.path.join(folder, name)
            found.update(uuid.upper() for uuid in UUID.findall(path + "\n" + (read(path) or "")))
    return found


class Marks:
    """Writes one side of a page's run with its UUIDs and mktemp random parts numbered in order of first appearance."""

    def __init__(self, fixed):
        self.fixed, self.uuids, self.random_parts = fixed, {}, {}

    def uuid(self, match):
        uuid = match.group(0).upper()
        if uuid in self.fixed:
            return match.group(0)
        return f"<UUID-{self.uuids.setdefault(uuid, len(self.uuids) + 1)}>"

    def temporary_name(self, match):
        number = self.random_parts.setdefault(match.group(2), len(self.random_parts) + 1)
        return f"{match.group(1)}.XXXXXX-{number}"

    def __call__(self, line):
        return UUID.sub(self.uuid, TEMPORARY_NAME.sub(self.temporary_name, line))


def with_temporary_folder_as_tmp(text):
    """The printed text with this run's temporary folder written as /tmp, and the real /tmp as "<real /tmp>"."""
    mark = "\0temporary folder\0"
    text = text.replace(os.path.realpath(temporary), mark).replace(temporary, mark)
    return REAL_TMP.sub("<real /tmp>", text).replace(mark, "/tmp")


def page_environment(home):
    """The environment of a page's shell: this script's temporary folder, the home folder given, and none of the
    settings that would have the tool or other programs keep what they keep in the home folder elsewhere."""
    environment = {name: value for name, value in os.environ.items()
                   if not (name.startswith("XDG_") and name.endswith("_HOME")) and not name.startswith("QUARVELTOOL_")}
    environment.pop("BASH_ENV", None)
    return dict(environment, TMPDIR=temporary, HOME=home)


def group_of_its_own():
    """For a page's shell, a group that nothing else has, where this script may hand one out (as root); else the
    script's own group. It is drawn below 65536, which a container's user namespace maps as well."""
    if os.geteuid() != 0:
        return os.getegid()
    while True:
        group = random.randrange(40000, 60000)
        try:
            grp.getgrgid(group)
        except KeyError:
            return group


def run(commands, captures, home, group):
    """Runs the page's commands in one shell, each one's output, standard error and exit status saved in the folder
    captures."""
    os.mkdir(captures)
    script = ["set -o pipefail"]
    for index, (_, text, _) in enumerate(commands):
        if build_dir != os.path.join(root, "build"):
            text = text.replace("$PWD/build/", build_dir + "/")
        script += ["{", text, f"}} >'{captures}/{index}.out' 2>'{captures}/{index}.err'",
                   f"echo $? >'{captures}/{index}.status'"]
    subprocess.run(["bash", "--noprofile", "--norc", "-c", "\n".join(script)], cwd=root, env=page_environment(home),
                   group=group, stdin=subprocess.DEVNULL, timeout=600, check=False)


def results(captures, count):
    """What each of the count commands run into captures printed on standard output and on standard error, and its
    exit status."""
    found = []
    for index in range(count):
        status = read(os.path.join(captures, f"{index}.status"))
        found.append((read(os.path.join(captures, f"{index}.out")) or "",
                      read(os.path.join(captures, f"{index}.err")) or "",
                      "none: the shell had ended before it" if status is None else int(status)))
    return found


SHARED_FOLDERS = ("/tmp", "/var/tmp")


def entries_below(folder):
    """Every path below the folder, with the group it belongs to, but this script's own folder and what it holds."""
    found = {}
    for parent, folders, names in os.walk(folder):
        folders[:] = [name for name in folders if os.path.join(parent, name) != work]
        for name in folders + names:
            path = os.path.join(parent, name)
            try:
                found[path] = os.lstat(path).st_gid
            except FileNotFoundError:
                pass
    return found


def topmost(paths):
    """The paths that are not below another one of them: a folder stands for what it holds."""
    paths = set(paths)
    return sorted(path for path in paths if not any(str(parent) in paths for parent in pathlib.Path(path).parents))


def left_in_shared_folders(before, group):
    """By shared folder, the entries that a page's run made there: there now and not before, of the run's group."""
    made = {}
    for folder in SHARED_FOLDERS:
        made[folder] = topmost(path for path, owner in entries_below(folder).items()
                               if owner == group and path not in before)
    return made


def report(page, number, text, status, expected, actual, errors):
    """Shows how a command's run differs from what the page shows: its exit status, its masked lines' diff, and what
    it printed on standard error."""
    print(f"{page}:{number}: $ {text}", file=sys.stderr)
    if status != 0:
        print(f"  ended with exit status {status}", file=sys.stderr)
    for line in difflib.unified_diff(expected, actual, f"{page} (as shown)", "printed on standard output",
                                     lineterm=""):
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
    if errors:
        print("  printed on standard error, which the page shows nowhere:", file=sys.stderr)
        for line in errors:
            print("    " + line, file=sys.stderr)


def report_left(page, place, entries):
    """Names the entries the page's examples left in the place: the number of faults, one or none."""
    if not entries:
        return 0
    print(f"{page}: its examples left these in {place}:", file=sys.stderr)
    for entry in entries:
        print(f"  {entry}", file=sys.stderr)
    return 1


def check(page, captures, fixed):
    """Runs the page's examples and reports where they differ from it: the number of faults found."""
    commands = examples(page)
    if not commands:
        print(f"{page}: no console examples found", file=sys.stderr)
        return 1
    home = captures + "-home"
    os.mkdir(home)
    group = group_of_its_own()
    before = {path for folder in SHARED_FOLDERS for path in entries_below(folder)}
    run(commands, captures, home, group)
    outcomes = results(captures, len(commands))
    left = left_in_shared_folders(before, group)
    left_at_home = ["~/" + os.path.relpath(path, home) for path in topmost(entries_below(home))]
    faults = 0
    shown_marks, printed_marks = Marks(fixed), Marks(fixed)
    for (number, text, shown), (printed, errors, status) in zip(commands, outcomes):
        expected = [shown_marks(line) for line in shown]
        actual = [printed_marks(line) for line in with_temporary_folder_as_tmp(printed).splitlines()]
        error_lines = [printed_marks(line) for line in with_temporary_folder_as_tmp(errors).splitlines()]
        if expected != actual or error_lines or status != 0:
            faults += 1
            report(page, number, text, status, expected, actual, error_lines)
    faults += report_left(page, "the real /tmp, outside their temporary folder", left["/tmp"])
    faults += report_left(page, "/var/tmp", left["/var/tmp"])
    faults += report_left(page, "the home folder they ran with", left_at_home)
    print(f"{page}: {len(commands)} commands run", flush=True)
    return faults


fixed = fixed_uuids()
faults = sum(check(page, os.path.join(work, f"{index}-{os.path.basename(page)}"), fixed)
             for index, page in enumerate(pages))
sys.exit(1 if faults else 0)
CHECK
echo "The console examples print what the pages show"
