#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarveltool {

// The members unzip is told to extract: every member, or those its patterns match. Unzip matches a pattern against a
// member's name as the archive spells it, case and all, a "*" matching any characters, slashes among them.
class UnzipSelection {
public:
    // Every member: unzip is given no pattern.
    static UnzipSelection everyMember();
    // What parse reads: "document.json" and the pages, "pages/*.json".
    static UnzipSelection documentMembers();

    // The patterns unzip is given after the archive; none for every member.
    const std::vector<std::string>& patterns() const { return patterns_; }

    // Whether unzip may extract the member of that name, however it reads the name: false only where the name's
    // leading bytes, which every reading keeps as they stand, already rule out every pattern.
    bool mayExtract(std::string_view name) const;

private:
    explicit UnzipSelection(std::vector<std::string> patterns);

    std::vector<std::string> patterns_;
    // How many of a name's leading bytes decide whether it may match: one more than the longest start of a pattern
    // before its first wildcard, so that a long name costs no more than a short one.
    std::size_t decisiveLength_ = 0;
};

} // namespace quarveltool
