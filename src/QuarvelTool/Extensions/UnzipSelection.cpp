#include "QuarvelTool/Extensions/UnzipSelection.hpp"

#include "QuarvelKit/Models/Path.hpp"

#include <algorithm>

namespace quarveltool {

namespace {

// Bytes that no reading of a name changes or drops: printable ASCII but the backslash, which unzip may turn into a
// slash, and the semicolon, which may start a version that it drops.
bool isKeptAsItStands(char byte) {
    return byte >= 0x20 && byte <= 0x7E && byte != '\\' && byte != ';';
}

// The name's leading bytes that unzip matches as they stand: up to the first byte it may read otherwise, and before
// any "//" or "/." that it may drop with what follows. A leading "/" or "." may be dropped too: then none.
std::string_view keptPrefix(std::string_view name) {
    if (name.starts_with('/') || name.starts_with('.')) {
        return {};
    }
    std::size_t length = 0;
    while (length < name.size() && isKeptAsItStands(name[length])) {
        if (name[length] == '/' && length + 1 < name.size() && (name[length + 1] == '/' || name[length + 1] == '.')) {
            break;
        }
        ++length;
    }
    return name.substr(0, length);
}

// Whether the pattern matches the whole name, a "*" standing for any bytes and a "?" for any one. After a "*", a
// mismatch takes the "*" one byte further and tries again: the time is the name's length times the pattern's.
bool matchesWhole(std::string_view name, std::string_view pattern) {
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

// The start of a pattern up to its first wildcard: the whole pattern where it has none.
std::string_view literalStart(std::string_view pattern) {
    return pattern.substr(0, pattern.find_first_of("*?"));
}

// Whether a name that starts with the prefix, and goes on with bytes that may be read otherwise, may match the
// pattern: the pattern's literal start and the prefix agree as far as both go, and a pattern without wildcards is
// no shorter than the prefix.
bool mayMatchAfter(std::string_view prefix, std::string_view pattern) {
    auto literal = literalStart(pattern);
    if (literal.starts_with(prefix)) {
        return true;
    }
    return literal.size() < pattern.size() && prefix.starts_with(literal);
}

} // namespace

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
    if (patterns_.empty()) {
        return true;
    }
    auto prefix = keptPrefix(name);
    if (prefix.size() == name.size()) {
        return std::ranges::any_of(patterns_, [name](const std::string& pattern) { return matchesWhole(name, pattern); });
    }
    return std::ranges::any_of(patterns_,
                               [prefix](const std::string& pattern) { return mayMatchAfter(prefix, pattern); });
}

} // namespace quarveltool
