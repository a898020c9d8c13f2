#include "QuarvelTool/Extensions/UnzipSelection.hpp"

#include "QuarvelKit/Models/Path.hpp"

#include <algorithm>

namespace quarveltool {

UnzipSelection::UnzipSelection(std::vector<std::string> patterns) : patterns_(std::move(patterns)) {}

UnzipSelection UnzipSelection::everyMember() {
    return UnzipSelection({});
}

UnzipSelection UnzipSelection::documentMembers() {
    std::string pages(QuarvelKit::Path::pagePathComponentFormat);
    constexpr std::string_view identifier = "%@";
    pages.replace(pages.find(identifier), identifier.size(), "*");
    return UnzipSelection({std::string(QuarvelKit::Path::documentPathComponent), pages});
}

bool UnzipSelection::mayExtract(std::string_view name) const {
    return patterns_.empty() ||
           std::ranges::any_of(patterns_, [name](const std::string& pattern) { return matches(name, pattern); });
}

// A "*" stands for any bytes and a "?" for any one. After a "*", a mismatch takes the "*" one byte further and tries
// again: the time is the name's length times the pattern's.
bool UnzipSelection::matches(std::string_view name, std::string_view pattern) {
    std::size_t at = 0;
    std::size_t patternAt = 0;
    std::size_t lastStar = std::string_view::npos;
    std::size_t resumeAt = 0;
    while (at < name.size()) {
        if (patternAt < pattern.size() && pattern[patternAt] == '*') {
            lastStar = patternAt++;
            resumeAt = at;
        } else if (patternAt < pattern.size() && (pattern[patternAt] == '?' || pattern[patternAt] == name[at])) {
            ++patternAt;
            ++at;
        } else if (lastStar != std::string_view::npos) {
            patternAt = lastStar + 1;
            at = ++resumeAt;
        } else {
            return false;
        }
    }
    return pattern.find_first_not_of('*', patternAt) == std::string_view::npos;
}

} // namespace quarveltool
