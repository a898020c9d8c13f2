#!/usr/bin/env bash
# Runs the console examples of README.md and docs/usage.md (or of the pages named as arguments) and fails unless each
# command prints what the page shows after it. Each page's ```console blocks run in order, in one bash shell of their
# own (with pipefail, so a pipeline fails where any of its commands does) started in the project's root: every "$ "
# line is a command (with its "\" continuation lines, and the body of a here-document), and the lines up to the next
# command or the end of the block are what it prints on standard output. Each page states once how many commands its
# blocks hold, in a line of its own, "<!-- 8 console commands, counted by scripts/check-readme.sh -->", and fails unless
# that is what they hold, so that a command taken out with what it prints is found too: whoever adds or removes an
# example changes the count with it.
# The pages show no line of standard error: any byte that a command prints there fails the check, and so does any byte
# that the page's shell prints there outside its commands (a trap's as the shell ends, a trace). A command keeps its
# standard error from the check only by a redirection its text shows ("2>reason.txt", or "2>&1", which puts it among
# what it prints): an example that shows a reason the tool prints there sends it to a file and prints the file. The
# tool is the one of the build folder (BUILD_DIR, build by default): where that is not build/, the pages' "$PWD/build/"
# is read as it.
# The commands of each page run with a temporary folder (TMPDIR) of their own, removed at the end, which is written as
# /tmp in what they print; a path in the real /tmp is written as "<real /tmp>", so it differs from what the page shows.
# Before comparing, each side numbers its UUIDs (<UUID-1>, <UUID-2>…) and the random parts of the names that mktemp
# made (name.XXXXXX-1…) in the order they first appear in the page's run, so the same identifier must stand wherever
# the page repeats it; the UUIDs of the files in examples/ (the bundled sample and directives) are fixed and compared as
# they are.
# Each page runs with a home folder (HOME) of its own, empty at the start, and with no XDG_…_HOME or QUARVELTOOL_…
# setting, as a new user's would; it fails where its examples leave anything there, or anything in the real /tmp or
# /var/tmp: an entry there (at any depth) after the page's run and not before, made by the run. In their temporary
# folder they may leave only what the page shows: an entry at the top of it whose path no command printed on standard
# output fails the page too, while the example folders that the pages make there with mktemp and print stay. Run as
# root, the page's shell has a group of its own, which all it makes carries, so that what other programs make there
# meanwhile is not counted; run as another user, it has that user's group, and what the user's other programs make
# there meanwhile counts too.
# A path in those places that cannot be read, where what the examples left could hide (a path too long for the system,
# a folder that may be entered but not listed, a link put in place of a folder meanwhile), fails the page with its
# reason; a path removed meanwhile holds nothing. One refused to a user who may not even enter it (another user's
# private folder in /tmp, where the script does not run as root) is only noted, since the page's shell, which runs as
# that user, could not have made anything there either. test.sh runs it after the demo check.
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

python3 - "$work" "$(realpath "$build_dir")" "${pages[@]}" <<'CHECK'
import difflib, errno, grp, os, pathlib, random, re, subprocess, sys

work, build_dir, pages = os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3:]
root = os.getcwd()
COUNT_MARKER = re.compile(r"^<!-- (\d+) console commands, counted by scripts/check-readme\.sh -->$")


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


def report_count(page, count):
    """Reports where the page does not state once the count of commands its console blocks hold: a command taken out
    with what it prints would pass unnoticed otherwise. The number of faults, one or none."""
    with open(page, encoding="utf-8") as file:
        markers = [(number, int(match.group(1))) for number, line in enumerate(file.read().splitlines(), 1)
                   for match in [COUNT_MARKER.match(line)] if match]
    if [stated for _, stated in markers] == [count]:
        return 0
    statements = ", ".join(f"{stated} on line {number}" for number, stated in markers) or "none"
    print(f"{page}: its console blocks hold {count} commands, where it states {statements}: a command taken out or "
          f'added changes the count, which the page states once, as "<!-- {count} console commands, counted by '
          'scripts/check-readme.sh -->"', file=sys.stderr)
    return 1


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


def with_temporary_folder_as_tmp(text, temporary):
    """The printed text with the page's temporary folder written as /tmp, and the real /tmp as "<real /tmp>"."""
    mark = "\0temporary folder\0"
    text = text.replace(os.path.realpath(temporary), mark).replace(temporary, mark)
    return REAL_TMP.sub("<real /tmp>", text).replace(mark, "/tmp")


def page_environment(home, temporary):
    """The environment of a page's shell: the temporary and home folders given, and none of the settings that would
    have the tool or other programs keep what they keep in the home folder elsewhere."""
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


def run(commands, captures, home, temporary, group):
    """Runs the page's commands in one shell, each one's output, standard error and exit status saved in the folder
    captures, and what the shell prints on standard error outside them in its file shell.err."""
    os.mkdir(captures)
    script = ["set -o pipefail"]
    for index, (_, text, _) in enumerate(commands):
        if build_dir != os.path.join(root, "build"):
            text = text.replace("$PWD/build/", build_dir + "/")
        script += ["{", text, f"}} >'{captures}/{index}.out' 2>'{captures}/{index}.err'",
                   f"echo $? >'{captures}/{index}.status'"]
    with open(os.path.join(captures, "shell.err"), "w", encoding="utf-8") as shell_errors:
        subprocess.run(["bash", "--noprofile", "--norc", "-c", "\n".join(script)], cwd=root,
                       env=page_environment(home, temporary), group=group, stdin=subprocess.DEVNULL,
                       stderr=shell_errors, timeout=600, check=False)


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
    """Every path below the folder, with the group it belongs to, but this script's own folder and what it holds; and
    every path below it that could not be read, with the error met. A path removed meanwhile is neither."""
    found, unread = {}, {}

    def note_unread(error):
        if error.errno != errno.ENOENT:
            unread[error.filename] = error

    for parent, folders, names in os.walk(folder, onerror=note_unread):
        folders[:] = [name for name in folders if os.path.join(parent, name) != work]
        for name in folders + names:
            path = os.path.join(parent, name)
            try:
                found[path] = os.lstat(path).st_gid
            except OSError as error:
                note_unread(error)
    return found, unread


def topmost(paths):
    """The paths that are not below another one of them: a folder stands for what it holds."""
    paths = set(paths)
    return sorted(path for path in paths if not any(str(parent) in paths for parent in pathlib.Path(path).parents))


def watched_places(before, group, home, temporary, printed):
    """The places where a page's examples must leave nothing, or only what the page shows: for each, its name in
    reports, its folder, which of the entries found there the examples left, and how a path there is written."""

    def as_in_the_page(path):
        return "/tmp/" + os.path.relpath(path, temporary)

    def shown_nowhere(found):
        """The entries at the top of the temporary folder whose paths nothing the commands printed names: those the
        page shows (its example folders) stay."""
        return [path for path in found if os.path.dirname(path) == temporary
                and not re.search(re.escape(as_in_the_page(path)) + r"(?![\w.-])", printed)]

    def made_by_the_run(found):
        return [path for path, owner in found.items() if owner == group and path not in before]

    def from_home(path):
        return "~/" + os.path.relpath(path, home)

    return [("their own temporary folder, which the page does not show", temporary, shown_nowhere, as_in_the_page),
            ("the real /tmp, outside their temporary folder", "/tmp", made_by_the_run, str),
            ("/var/tmp", "/var/tmp", made_by_the_run, str),
            ("the home folder they ran with", home, list, from_home)]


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


def closed_to_the_page(path, error):
    """Whether the path was refused to a user who may not even enter it: the page's shell, which runs as the same
    user, could not have made anything there either."""
    return error.errno == errno.EACCES and not os.access(path, os.X_OK)


def report_unread(page, place, unread, written):
    """Names the paths of the place that could not be read, each with its reason, as written: those where what the
    examples left could hide as faults, the others in a note. The number of faults, one or none."""
    hiding = {path: error for path, error in unread.items() if not closed_to_the_page(path, error)}
    for path in topmost(set(unread) - set(hiding)):
        print(f"{page}: not read, and closed to its examples too: {unread[path].strerror}: {written(path)}")
    if not hiding:
        return 0
    print(f"{page}: these could not be read, and may hide what its examples left in {place}:", file=sys.stderr)
    for path in topmost(hiding):
        print(f"  {hiding[path].strerror}: {written(path)}", file=sys.stderr)
    return 1


def report_shell_errors(page, errors):
    """Shows what the page's shell printed on standard error outside its commands: the number of faults, one or
    none."""
    if not errors:
        return 0
    print(f"{page}: printed on standard error outside its commands, which the page shows nowhere:", file=sys.stderr)
    for line in errors.splitlines():
        print("    " + line, file=sys.stderr)
    return 1


def compare(page, commands, outcomes, temporary, fixed):
    """Reports each command whose run differs from what the page shows: the number of faults found."""
    faults = 0
    shown_marks, printed_marks = Marks(fixed), Marks(fixed)
    for (number, text, shown), (printed, errors, status) in zip(commands, outcomes):
        expected = [shown_marks(line) for line in shown]
        actual = [printed_marks(line) for line in with_temporary_folder_as_tmp(printed, temporary).splitlines()]
        error_lines = [printed_marks(line) for line in with_temporary_folder_as_tmp(errors, temporary).splitlines()]
        if expected != actual or error_lines or status != 0:
            faults += 1
            report(page, number, text, status, expected, actual, error_lines)
    return faults


def check_left(page, before, group, home, temporary, printed):
    """Reports what the page's run left where it must leave nothing, or only what it shows, and the paths there that
    could not be read: the number of faults found."""
    faults = 0
    for place, folder, left, written in watched_places(before, group, home, temporary, printed):
        found, unread = entries_below(folder)
        faults += report_left(page, place, [written(path) for path in topmost(left(found))])
        faults += report_unread(page, place, unread, written)
    return faults


def check(page, captures, fixed):
    """Runs the page's examples and reports where they differ from it: the number of faults found."""
    commands = examples(page)
    if not commands:
        print(f"{page}: no console examples found", file=sys.stderr)
        return 1
    home, temporary = captures + "-home", captures + "-tmp"
    os.mkdir(home)
    os.mkdir(temporary)
    group = group_of_its_own()
    before = {path for folder in SHARED_FOLDERS for path in entries_below(folder)[0]}
    run(commands, captures, home, temporary, group)
    outcomes = results(captures, len(commands))
    printed = "\n".join(with_temporary_folder_as_tmp(output, temporary) for output, _, _ in outcomes)
    shell_errors = with_temporary_folder_as_tmp(read(os.path.join(captures, "shell.err")), temporary)
    faults = report_count(page, len(commands))
    faults += compare(page, commands, outcomes, temporary, fixed)
    faults += report_shell_errors(page, shell_errors)
    faults += check_left(page, before, group, home, temporary, printed)
    print(f"{page}: {len(commands)} commands run", flush=True)
    return faults


fixed = fixed_uuids()
faults = sum(check(page, os.path.join(work, f"{index}-{os.path.basename(page)}"), fixed)
             for index, page in enumerate(pages))
sys.exit(1 if faults else 0)
CHECK
echo "The console examples print what the pages show"
