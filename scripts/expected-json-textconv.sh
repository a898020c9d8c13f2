#!/usr/bin/env bash
# Prints a JSON file one member or element a line, indented by its depth: git diff's text conversion of the expected
# outputs in tests/expected/, which the tool writes on a single line (scripts/update-expected.sh sets git up to use
# it). Every token is printed byte for byte as the file holds it, repeated keys and the spelling of numbers
# included; only the space between tokens changes, so a diff shows exactly what the tool wrote. Plain awk, which
# the other scripts use already.
set -euo pipefail

exec awk '
    function newLine(   indentation, level) {
        indentation = ""
        for (level = 0; level < depth; level++) {
            indentation = indentation "  "
        }
        printf "\n%s", indentation
    }
    # The index of the character that closes the string opening at start.
    function stringEnd(start,   position, character) {
        for (position = start + 1; position <= length($0); position++) {
            character = substr($0, position, 1)
            if (character == "\\") {
                position++
            } else if (character == "\"") {
                return position
            }
        }
        return length($0)
    }
    {
        count = length($0)
        position = 1
        while (position <= count) {
            character = substr($0, position, 1)
            if (character == "\"") {
                end = stringEnd(position)
                printf "%s", substr($0, position, end - position + 1)
                position = end + 1
            } else if (character == "{" || character == "[") {
                # An empty object or array stays whole on its line.
                following = position + 1
                while (following <= count && substr($0, following, 1) ~ /[ \t\r]/) {
                    following++
                }
                closing = substr($0, following, 1)
                if ((character == "{" && closing == "}") || (character == "[" && closing == "]")) {
                    printf "%s%s", character, closing
                    position = following + 1
                } else {
                    printf "%s", character
                    depth++
                    newLine()
                    position++
                }
            } else if (character == "}" || character == "]") {
                depth--
                newLine()
                printf "%s", character
                position++
            } else if (character == ",") {
                printf ","
                newLine()
                position++
            } else if (character == ":") {
                printf ": "
                position++
            } else if (character ~ /[ \t\r]/) {
                position++
            } else {
                # A number or a literal runs to the next structural character or space.
                end = position
                while (end <= count && substr($0, end, 1) !~ /[][{},:" \t\r]/) {
                    end++
                }
                printf "%s", substr($0, position, end - position)
                position = end
            }
        }
    }
    END { printf "\n" }
' "$1"
