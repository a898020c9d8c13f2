#!/usr/bin/env bash
# Shows that check-readme.sh catches what it is there to catch: it passes a small page of examples as it stands, and
# fails each changed copy of it with the report that names the fault: a command taken out with what it prints, the count
# of commands missing, a UUID of the run changed where the page repeats it, two of the sample's own identifiers swapped
# within a line, a path printed in the real /tmp, an example that leaves a file in its own temporary folder under a name
# it prints nowhere, in the real /tmp (under a name the page gives, under one that no command names or prints, in
# another group than the shell's, and a file it writes to), in /var/tmp or in the home folder, one that makes a path in
# the real /tmp too long to be read, or a folder there that may be entered but not listed, a file left in the project's
# root, an empty folder that mktemp makes there without --tmpdir, and a file in a folder there that an example writes
# to, a reason the tool prints on standard error shown as printed on standard output, a line the shell prints on
# standard error as it ends, and a pipeline whose first command fails. The examples' /tmp and /var/tmp are the check's
# own, so their names meet nobody else's. Where the system gives them none, check-readme.sh checks nothing left there,
# and each fault it would catch there is named on standard error as not shown, as is the other group where the script
# does not run as root, which alone may hand a file another group. test.sh runs it after check-readme.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

# The name of what the faults leave outside the page's temporary folder; what they leave in the project's root goes as
# the script ends, however it ends.
left_name=quarvel-check-left
work="$(mktemp -d)"
trap 'rm -rf "$work" ./"$left_name"*' EXIT

cat >"$work/page.md" <<'PAGE'
```console
$ export PATH="$PWD/build/src:$PATH"
$ ls examples/sample/pages | paste -sd ' '
3F5A7B9C-2D4E-4F60-8172-93A4B5C6D703.json 8C2D4E6F-1A3B-4C5D-8E9F-0A1B2C3D4E02.json
$ example="$(mktemp -d --tmpdir quarvel-check.XXXXXX)"
$ (cd examples/sample && zip -q -X -r "$example/Sample.sketch" document.json meta.json pages)
$ cp examples/directives/colors.plist "$example/" && cd "$example"
$ quarveltool dump unpacked colors.plist --use-symbol-instance-names false | tee dump.json
{"success":true,"body":{"filePath":"/tmp/quarvel-check.k3Vq7Z/Sample.sketch","sourceFilePath":"/tmp/quarvel-check.k3Vq7Z/Sample.sketch","unzipPath":"/tmp/quarvel-check.k3Vq7Z/unpacked/456E13FF-5D1E-42B6-9A6E-AD6208879B2A.unzip","metadata":{"sketchVersion":"52.6","detachMethod":"none"}},"logs":[]}
$ ls unpacked
456E13FF-5D1E-42B6-9A6E-AD6208879B2A.unzip
$ quarveltool dump unpacked colors.plist 2>reason.txt; echo "exit status $?"; cat reason.txt
exit status 106
--use-symbol-instance-names is required
Run with --help for more information.
```

<!-- 8 console commands, counted by scripts/check-readme.sh -->
PAGE

# Writes the page with one text replaced, which must stand in it exactly once, to the file named.
changed_page() {
    python3 - "$work/page.md" "$1" "$2" "$3" <<'CHANGE'
import sys
page, old, new, changed = sys.argv[1:]
text = open(page, encoding="utf-8").read()
if text.count(old) != 1:
    sys.exit(f"the page holds {text.count(old)} times the text to change: {old!r}")
open(changed, "w", encoding="utf-8").write(text.replace(old, new))
CHANGE
}

failures=0

# Fails unless check-readme.sh fails on the page with the text replaced (a copy named after the fault), with a report
# that holds the text expected of it, which may span lines; the check runs through the command given after them, if
# any.
expect_caught() {
    local name="$1" fault="$2" old="$3" new="$4" report="$5" runner=("${@:6}")
    changed_page "$old" "$new" "$work/$name.md"
    local status=0
    "${runner[@]}" ./scripts/check-readme.sh "$work/$name.md" >"$work/$name.out" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
        echo "check-readme.sh passed a page with $fault" >&2
        failures=$((failures + 1))
    elif [[ "$(<"$work/$name.out")" != *"$report"* ]]; then
        echo "check-readme.sh failed a page with $fault, but its report lacks \"$report\":" >&2
        sed 's/^/  /' "$work/$name.out" >&2
        failures=$((failures + 1))
    fi
}

if ! ./scripts/check-readme.sh "$work/page.md" >"$work/page.out" 2>&1; then
    echo "check-readme.sh fails the unchanged page of this check:" >&2
    sed 's/^/  /' "$work/page.out" >&2
    exit 1
fi

not_shown=0
# Names a fault that this run cannot show, with the reason.
name_not_shown() {
    echo "Not shown, $1: $2" >&2
    not_shown=$((not_shown + 1))
}

# Where the system gives the examples no /tmp and /var/tmp of their own, check-readme.sh says so, in the line shown
# here, and checks nothing left there: the faults left there are named as not shown.
refusal="$(grep "is not checked" "$work/page.out" || true)"
if [ -n "$refusal" ]; then
    echo "$refusal" >&2
fi
expect_left_caught() {
    if [ -n "$refusal" ]; then
        name_not_shown "since check-readme.sh checks nothing left in /tmp and /var/tmp here" "$2"
    else
        expect_caught "$@"
    fi
}

listing=$'$ ls unpacked\n456E13FF-5D1E-42B6-9A6E-AD6208879B2A.unzip'
# The end of the page, where a fault that needs a command of its own adds it, and counts it.
page_end=$'```\n\n<!-- 8 console commands, counted by scripts/check-readme.sh -->'
page_end_with() {
    printf '%s\n```\n\n<!-- 9 console commands, counted by scripts/check-readme.sh -->' "$1"
}
expect_caught deleted-command "a command taken out with what it prints" "$listing"$'\n' "" \
    "its console blocks hold 7 commands, where it states 8 on line"
expect_caught missing-count "no count of its commands" "$page_end" '```' \
    "its console blocks hold 8 commands, where it states none"
expect_caught changed-uuid "a changed UUID" "$listing" \
    $'$ ls unpacked\n9D1C6B2A-0E4F-4A8B-8C3D-1F2E3D4C5B6A.unzip' "-<UUID-2>.unzip"
expect_caught swapped-identifiers "two of the sample's identifiers swapped" \
    "3F5A7B9C-2D4E-4F60-8172-93A4B5C6D703.json 8C2D4E6F-1A3B-4C5D-8E9F-0A1B2C3D4E02.json" \
    "8C2D4E6F-1A3B-4C5D-8E9F-0A1B2C3D4E02.json 3F5A7B9C-2D4E-4F60-8172-93A4B5C6D703.json" \
    "-8C2D4E6F-1A3B-4C5D-8E9F-0A1B2C3D4E02.json 3F5A7B9C-2D4E-4F60-8172-93A4B5C6D703.json"
expect_caught path-in-real-tmp "a path printed in the real /tmp" "$page_end" \
    "$(page_end_with $'$ folder="$(mktemp -d /tmp/'"$left_name"$'.XXXXXX)" && echo "$folder" && rmdir "$folder"\n/tmp/'"$left_name"'.Xq3v9T')" \
    "+<real /tmp>/$left_name.XXXXXX-2"
# The name left is the start of the example folder's, which the page prints.
expect_caught file-left-in-own-tmp "a file left in the page's own temporary folder under a name it prints nowhere" \
    "$page_end" "$(page_end_with '$ touch "$TMPDIR/quarvel-check"')" \
    $'its examples left these in their own temporary folder, which the page does not show:\n  /tmp/quarvel-check\n'
expect_left_caught file-left-in-real-tmp "a file left in the real /tmp" "$page_end" \
    "$(page_end_with '$ mktemp /tmp/'"$left_name"'.XXXXXX >/dev/null')" \
    $'its examples left these in the real /tmp, outside their temporary folder:\n  /tmp/'"$left_name."
expect_left_caught unnamed-file-left-in-real-tmp "a file left in the real /tmp under a name that nothing names" \
    "$page_end" "$(page_end_with '$ name='"$left_name"$' && touch "/tmp/$name.left"')" \
    $'its examples left these in the real /tmp, outside their temporary folder:\n  /tmp/'"$left_name.left"
if [ "$(id -u)" -eq 0 ]; then
    expect_left_caught file-left-in-another-group "a file left in the real /tmp in another group than the shell's" \
        "$page_end" "$(page_end_with '$ touch /tmp/'"$left_name"'.group && chgrp 65534 /tmp/'"$left_name"'.group')" \
        $'its examples left these in the real /tmp, outside their temporary folder:\n  /tmp/'"$left_name.group"
else
    name_not_shown "since only root may give a file another group" "a file left in the real /tmp in another group"
fi
expect_left_caught file-written-in-real-tmp "a file in the real /tmp that an example writes to" "$page_end" \
    "$(page_end_with '$ date >>/tmp/'"$left_name"'.log')" \
    $'its examples left these in the real /tmp, outside their temporary folder:\n  /tmp/'"$left_name.log"
expect_left_caught file-left-in-var-tmp "a file left in /var/tmp" "$page_end" \
    "$(page_end_with '$ mktemp /var/tmp/'"$left_name"'.XXXXXX >/dev/null')" \
    $'its examples left these in /var/tmp:\n  /var/tmp/'"$left_name."
expect_caught file-left-at-home "a file left in the home folder" "$page_end" \
    "$(page_end_with '$ touch ~/'"$left_name")" \
    $'its examples left these in the home folder they ran with:\n  ~/'"$left_name"
unread_in_real_tmp="could not be read, and may hide what its examples left in the real /tmp, outside their temporary \
folder:"
# A path of 4,096 bytes or more, which no call that takes a path can read.
expect_left_caught path-too-long-in-real-tmp "a path in the real /tmp too long to be read" "$page_end" \
    "$(page_end_with '$ mkdir -p "/tmp/'"$left_name"$'.deep/$(printf \'%0200d/\' $(seq 25))"')" \
    "$unread_in_real_tmp"$'\n  File name too long: /tmp/'"$left_name.deep/"
# As root, which reads every folder, the check of a folder that may be entered but not listed runs without the
# capabilities that let it, as an ordinary user's does.
as_ordinary_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_ordinary_user=(setpriv --bounding-set=-dac_override,-dac_read_search)
fi
expect_left_caught unlisted-folder-in-real-tmp "a folder in the real /tmp that may be entered but not listed" \
    "$page_end" \
    "$(page_end_with '$ mkdir -m 0300 /tmp/'"$left_name"'.unlisted && touch /tmp/'"$left_name"'.unlisted/hidden')" \
    "$unread_in_real_tmp"$'\n  Permission denied: /tmp/'"$left_name.unlisted" "${as_ordinary_user[@]}"
# The page's shell is in its example folder by then: it goes back to the project's root first.
left_in_clone="its examples left these in the project's clone, made or written to there (its git folder and the build \
folders aside):"$'\n  '"$left_name"
expect_caught file-left-in-clone "a file left in the project's root" "$page_end" \
    "$(page_end_with '$ cd - >/dev/null && touch '"$left_name")" "$left_in_clone"$'\n'
expect_caught folder-left-in-clone "an empty folder that mktemp makes in the project's root without --tmpdir" \
    "$page_end" "$(page_end_with '$ cd - >/dev/null && mktemp -d '"$left_name"'.XXXXXX >/dev/null')" "$left_in_clone."
# The file is there before the page runs, so that only the write tells it, in a folder, so that it is found below the
# top of the clone.
mkdir -p "$left_name.folder"
date >"$left_name.folder/log"
expect_caught file-written-in-clone "a file in a folder of the project that an example writes to" "$page_end" \
    "$(page_end_with '$ cd - >/dev/null && date >>'"$left_name"'.folder/log')" "$left_in_clone.folder/log"$'\n'
reason=$'--use-symbol-instance-names is required\nRun with --help for more information.'
expect_caught reason-on-the-other-stream "a reason shown as printed on standard output that goes to standard error" \
    $'$ quarveltool dump unpacked colors.plist 2>reason.txt; echo "exit status $?"; cat reason.txt\nexit status 106\n'"$reason" \
    $'$ quarveltool dump unpacked colors.plist; echo "exit status $?"\n'"$reason"$'\nexit status 106' \
    $'printed on standard error, which the page shows nowhere:\n    --use-symbol-instance-names is required'
expect_caught standard-error-as-the-shell-ends "a line the shell prints on standard error as it ends" "$page_end" \
    "$(page_end_with $'$ trap \'echo stray line >&2\' EXIT')" \
    $'printed on standard error outside its commands, which the page shows nowhere:\n    stray line'
expect_caught failing-pipeline "a failing command in a pipeline" "$page_end" \
    "$(page_end_with $'$ quarveltool dump unpacked colors.plist 2>&1 | tee failed.txt\n--use-symbol-instance-names is required\nRun with --help for more information.')" \
    "ended with exit status 106"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
if [ "$not_shown" -gt 0 ]; then
    echo "check-readme.sh catches every fault of its own check shown here; $not_shown could not be shown (named above)"
else
    echo "check-readme.sh catches every fault of its own check"
fi
