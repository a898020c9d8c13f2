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
# Each page's shell runs with a home folder (HOME) of its own, empty at the start, and with no XDG_…_HOME or
# QUARVELTOOL_… setting, as a new user's would, and with a /tmp and a /var/tmp of its own, empty at the start too: two
# folders of the check that bwrap mounts there in a mount namespace of the shell's own, where the project's root, the
# build folder and the page's own folders stay seen where they are, even within /tmp. A page fails where its examples
# leave anything in its home folder, /tmp or /var/tmp: whatever those hold at the end, at any depth, whatever its owner
# or group, a file they wrote to as well as one they made. In their temporary folder they may leave only what the page
# shows: an entry at the top of it whose path no command printed on standard output fails the page too, while the
# example folders that the pages make there with mktemp and print stay. What other programs keep in the shared /tmp and
# /var/tmp is never read. A path in those places that cannot be read, where what the examples left could hide (a path
# too long for the system, a folder that may be entered but not listed), fails the page with its reason.
# Nor may the examples leave anything in the project's clone, where they run: a page fails where, once its shell has
# ended, the clone holds a path it did not hold before, or a file there was written to, named by its path in the clone.
# Its git folder and the build folders (every folder at its top whose name starts with "build", where sanitize.sh or
# fuzz.sh may build meanwhile) are set aside. The check walks the clone itself rather than ask git, which lists no
# empty folder and no write to a file it lists as changed already.
# Where the system refuses the shell a mount namespace (a container that forbids it), the pages run in the shared /tmp
# and /var/tmp, and the check says on standard error, in one line, that what they leave there is not checked; all the
# rest of it runs. test.sh runs it after the demo check.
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
./scripts/deps.sh python3 zip bubblewrap

work="$(mktemp -d)"
# What the examples left may include folders that may not be listed, opened to be removed.
trap 'chmod -R u+rwx "$work" 2>/dev/null || true; rm -rf "$work"' EXIT

python3 - "$work" "$(realpath "$build_dir")" "${pages[@]}" <<'CHECK'
import difflib, os, pathlib, re, subprocess, sys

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


def page_environment(folders):
    """The environment of a page's shell: its temporary and home folders, and none of the settings that would have the
    tool or other programs keep what they keep in the home folder elsewhere."""
    environment = {name: value for name, value in os.environ.items()
                   if not (name.startswith("XDG_") and name.endswith("_HOME")) and not name.startswith("QUARVELTOOL_")}
    environment.pop("BASH_ENV", None)
    return dict(environment, TMPDIR=folders.temporary, HOME=folders.home)


PRIVATE_PLACES = ("/tmp", "/var/tmp")


class PageFolders:
    """The folders of a page's run: its own, which its shell sees (the captures of its commands, its temporary folder
    and its home), and, where the system gives the shell places of its own, the empty ones that stand as its /tmp and
    its /var/tmp, open to all as those are."""

    def __init__(self, name, private):
        self.own = os.path.join(work, name)
        self.captures, self.temporary, self.home = (os.path.join(self.own, part)
                                                    for part in ("captures", "tmp", "home"))
        self.private = {place: os.path.join(work, name + "-private", place.strip("/").replace("/", "-"))
                        for place in PRIVATE_PLACES} if private else {}
        for folder in [self.captures, self.temporary, self.home, *self.private.values()]:
            os.makedirs(folder)
        for folder in self.private.values():
            os.chmod(folder, 0o1777)

    def visible(self):
        """The paths the page's shell must see where they are: the project's root, the build folder and the page's
        own folder."""
        return topmost([root, build_dir, self.own])


def within(path, place):
    return path.startswith(place + "/")


def private_places_refused():
    """Why the system refuses a shell a /tmp and a /var/tmp of its own, in bwrap's words; None where it gives them."""
    empty = os.path.join(work, "probe")
    os.mkdir(empty)
    probe = subprocess.run(["bwrap", "--dev-bind", "/", "/", "--bind", empty, "/tmp", "--bind", empty, "/var/tmp",
                            "true"], stdin=subprocess.DEVNULL, capture_output=True, text=True, check=False)
    os.rmdir(empty)
    if probe.returncode == 0:
        return None
    return " ".join(probe.stderr.split()) or f"bwrap ended with exit status {probe.returncode}"


def sandboxed(command, folders):
    """The command run by bwrap with the page's private folders as /tmp and /var/tmp, and with the paths its shell must
    see that lie within those mounted again where they are (bwrap takes what it mounts from the system's own tree)."""
    arguments = ["bwrap", "--dev-bind", "/", "/", "--die-with-parent"]
    for place, folder in folders.private.items():
        arguments += ["--bind", folder, place]
    for path in folders.visible():
        if any(within(path, place) for place in folders.private):
            arguments += ["--bind", path, path]
    return arguments + ["--chdir", root, "--"] + command


def run(commands, folders):
    """Runs the page's commands in one shell, each one's output, standard error and exit status saved in its captures
    folder, and what the shell prints on standard error outside them in the file shell.err there."""
    script = ["set -o pipefail"]
    for index, (_, text, _) in enumerate(commands):
        if build_dir != os.path.join(root, "build"):
            text = text.replace("$PWD/build/", build_dir + "/")
        script += ["{", text, f"}} >'{folders.captures}/{index}.out' 2>'{folders.captures}/{index}.err'",
                   f"echo $? >'{folders.captures}/{index}.status'"]
    shell = ["bash", "--noprofile", "--norc", "-c", "\n".join(script)]
    with open(os.path.join(folders.captures, "shell.err"), "w", encoding="utf-8") as shell_errors:
        subprocess.run(sandboxed(shell, folders) if folders.private else shell, cwd=root,
                       env=page_environment(folders), stdin=subprocess.DEVNULL, stderr=shell_errors, timeout=600,
                       check=False)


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


def entries_below(folder):
    """Every path below the folder, and every folder below it that could not be read, with the error met. It keeps the
    folders still to read in a list of its own, which no depth overflows."""
    found, unread, waiting = [], {}, [folder]
    while waiting:
        parent = waiting.pop()
        try:
            with os.scandir(parent) as entries:
                for entry in entries:
                    found.append(entry.path)
                    if entry.is_dir(follow_symlinks=False):
                        waiting.append(entry.path)
        except OSError as error:
            unread[error.filename or parent] = error
    return found, unread


def is_build_folder(entry):
    """Whether the entry is one of the project's build folders, a folder at the clone's top whose name starts with
    "build" (build/, build-asan/, build-fuzz/…, which git ignores), where another script may build while a page runs."""
    return os.path.dirname(entry.path) == root and entry.name.startswith("build") and entry.is_dir(follow_symlinks=False)


def clone_snapshot(aside):
    """Every path of the project's clone, but those of the folders set aside, each with what a write changes: a file's
    or link's inode, mode, size and times of its last changes, a folder's inode and mode alone, as making and removing
    what it holds changes its times. It keeps the folders still to read in a list of its own, which no depth overflows;
    a path that cannot be read is passed over, as the check reads it the same way before and after a page's run."""
    snapshot, waiting = {}, [root]
    while waiting:
        try:
            with os.scandir(waiting.pop()) as entries:
                for entry in entries:
                    if entry.path in aside or is_build_folder(entry):
                        continue
                    try:
                        status = entry.stat(follow_symlinks=False)
                    except OSError:
                        continue
                    if entry.is_dir(follow_symlinks=False):
                        snapshot[entry.path] = (status.st_ino, status.st_mode)
                        waiting.append(entry.path)
                    else:
                        snapshot[entry.path] = (status.st_ino, status.st_mode, status.st_size, status.st_mtime_ns,
                                                status.st_ctime_ns)
        except OSError:
            pass
    return snapshot


def topmost(paths):
    """The paths that are not below another one of them: a folder stands for what it holds."""
    paths = set(paths)
    return sorted(path for path in paths if not any(str(parent) in paths for parent in pathlib.Path(path).parents))


def mount_points(place, folder, paths):
    """The folders that bwrap made in the folder that stands as the place, on the way to the paths it mounted there:
    none of them is the examples'."""
    made = set()
    for path in paths:
        if within(path, place):
            parts = pathlib.PurePath(os.path.relpath(path, place)).parts
            made.update(os.path.join(folder, *parts[:depth]) for depth in range(1, len(parts) + 1))
    return made


def private_place(place, folder, visible):
    """How the folder that stands as the place is watched: its name in reports, which of the entries found there the
    examples left (all but the mount points), and how a path there is written."""

    def left(found):
        made = mount_points(place, folder, visible)
        return [path for path in found if path not in made]

    def written(path):
        return os.path.join(place, os.path.relpath(path, folder))

    name = "the real /tmp, outside their temporary folder" if place == "/tmp" else place
    return name, folder, left, written


def watched_places(folders, printed):
    """The places where a page's examples must leave nothing, or only what the page shows: for each, its name in
    reports, its folder, which of the entries found there the examples left, and how a path there is written."""

    def as_in_the_page(path):
        return "/tmp/" + os.path.relpath(path, folders.temporary)

    def shown_nowhere(found):
        """The entries at the top of the temporary folder whose paths nothing the commands printed names: those the
        page shows (its example folders) stay."""
        return [path for path in found if os.path.dirname(path) == folders.temporary
                and not re.search(re.escape(as_in_the_page(path)) + r"(?![\w.-])", printed)]

    def from_home(path):
        return "~/" + os.path.relpath(path, folders.home)

    return [("their own temporary folder, which the page does not show", folders.temporary, shown_nowhere,
             as_in_the_page),
            *(private_place(place, folder, folders.visible()) for place, folder in folders.private.items()),
            ("the home folder they ran with", folders.home, list, from_home)]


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


def report_unread(page, place, unread, written):
    """Names the paths of the place that could not be read, each with its reason, as written: what the examples left
    could hide there. The number of faults, one or none."""
    if not unread:
        return 0
    print(f"{page}: these could not be read, and may hide what its examples left in {place}:", file=sys.stderr)
    for path in topmost(unread):
        print(f"  {unread[path].strerror}: {written(path)}", file=sys.stderr)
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


def check_left(page, folders, printed):
    """Reports what the page's run left where it must leave nothing, or only what it shows, and the paths there that
    could not be read: the number of faults found."""
    faults = 0
    for place, folder, left, written in watched_places(folders, printed):
        found, unread = entries_below(folder)
        faults += report_left(page, place, [written(path) for path in topmost(left(found))])
        faults += report_unread(page, place, unread, written)
    return faults


def check_clone(page, before):
    """Reports what the page's run made in the project's clone or wrote to there, a new folder standing for what it
    holds: the number of faults, one or none."""
    after = clone_snapshot(CLONE_ASIDE)
    changed = [path for path, signature in after.items() if before.get(path) != signature]
    return report_left(page, "the project's clone, made or written to there (its git folder and the build folders "
                       "aside)", [os.path.relpath(path, root) for path in topmost(changed)])


def check(page, folders, fixed):
    """Runs the page's examples and reports where they differ from it: the number of faults found."""
    commands = examples(page)
    if not commands:
        print(f"{page}: no console examples found", file=sys.stderr)
        return 1
    clone_before = clone_snapshot(CLONE_ASIDE)
    run(commands, folders)
    outcomes = results(folders.captures, len(commands))
    printed = "\n".join(with_temporary_folder_as_tmp(output, folders.temporary) for output, _, _ in outcomes)
    shell_errors = with_temporary_folder_as_tmp(read(os.path.join(folders.captures, "shell.err")), folders.temporary)
    faults = report_count(page, len(commands))
    faults += compare(page, commands, outcomes, folders.temporary, fixed)
    faults += report_shell_errors(page, shell_errors)
    faults += check_left(page, folders, printed)
    faults += check_clone(page, clone_before)
    print(f"{page}: {len(commands)} commands run", flush=True)
    return faults


# What the examples may change in the clone: its git folder, the build folder and the check's own folder, wherever
# these lie.
CLONE_ASIDE = {os.path.join(root, ".git"), build_dir, work}
fixed = fixed_uuids()
refusal = private_places_refused()
if refusal:
    print(f"check-readme.sh: the system gives the examples no /tmp and /var/tmp of their own ({refusal}), so what they "
          "leave in the shared /tmp and /var/tmp is not checked", file=sys.stderr, flush=True)
faults = sum(check(page, PageFolders(f"{index}-{os.path.basename(page)}", not refusal), fixed)
             for index, page in enumerate(pages))
sys.exit(1 if faults else 0)
CHECK
echo "The console examples print what the pages show"
