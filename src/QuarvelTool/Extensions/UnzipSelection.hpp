#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarveltool {

// The members unzip is told to extract: every member, or those its patterns match. Unzip matches a pattern against a
// member's name as the archive spells it, case and all, a "*" matching any characters, slashes among them, and a "?"
// any one character.
class UnzipSelection {
public:
    // The members the patterns match, each pattern made of bytes that stand for themselves, "*" and "?" alone.
    explicit UnzipSelection(std::vector<std::string> patterns);

    // Every member: unzip is given no pattern.
    static UnzipSelection everyMember();
    // What parse reads: "document.json" and the pages, "pages/*.json".
    static UnzipSelection documentMembers();

    // The patterns unzip is given after the archive; none for every member.
    const std::vector<std::string>& patterns() const { return patterns_; }

    // Whether unzip extracts the member of that name, given as unzip matches it: the name's bytes up to its first NUL,
    // translated from the DOS code page where unzip reads it so (archive::mayBeExtracted). Unzip matches a name before
    // it drops or changes any of its bytes to write it, so the name is matched whole, whatever bytes it holds.
    bool mayExtract(std::string_view name) const;

    // Whether the pattern matches the whole name, as unzip matches it.
    static bool matches(std::string_view name, std::string_view pattern);

private:
    std::vector<std::string> patterns_;
};

} // namespace quarveltool
