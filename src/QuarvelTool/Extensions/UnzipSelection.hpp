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
    // Every member: unzip is given no pattern.
    static UnzipSelection everyMember();
    // What parse reads: "document.json" and the pages, "pages/*.json".
    static UnzipSelection documentMembers();

    // The patterns unzip is given after the archive; none for every member.
    const std::vector<std::string>& patterns() const { return patterns_; }

    // Whether unzip may extract the member of that name, however it reads the name. A name whose every byte unzip
    // reads as it stands is matched whole, as unzip matches it; one that holds a byte that unzip may read otherwise is
    // ruled out only where its bytes before that one already rule out every pattern.
    bool mayExtract(std::string_view name) const;

private:
    explicit UnzipSelection(std::vector<std::string> patterns);

    std::vector<std::string> patterns_;
};

} // namespace quarveltool
