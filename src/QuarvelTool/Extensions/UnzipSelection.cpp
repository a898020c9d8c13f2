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

// The start of a pattern up to its first wildcard: the whole pattern where it has none.
std::string_view literalStart(std::string_view pattern) {
    return pattern.substr(0, pattern.find_first_of("*?["));
}

// Whether a name that starts with the prefix may match the pattern, whatever follows the prefix: the pattern's
// literal start and the prefix agree as far as both go, and a pattern without wildcards is no shorter than the prefix.
bool mayMatch(std::string_view prefix, std::string_view pattern) {
    auto literal = literalStart(pattern);
    if (literal.starts_with(prefix)) {
        return true;
    }
    return literal.size() < pattern.size() && prefix.starts_with(literal);
}

} // namespace

UnzipSelection::UnzipSelection(std::vector<std::string> patterns) : patterns_(std::move(patterns)) {
    for (const auto& pattern : patterns_) {
        decisiveLength_ = std::max(decisiveLength_, literalStart(pattern).size() + 1);
    }
}

UnzipSelection UnzipSelection::everyMember() {
    return UnzipSelection({});
}

UnzipSelection UnzipSelection::documentMembers() {
    std::string pages(QuarvelKit::Path::pagePathComponentFormat);
    constexpr std::string_view identifier = "%@";
    pages.replace(pages.find(identifier), identifier.size(), "*");
    return UnzipSelection({std::string(QuarvelKit::Path::documentPathComponent), pages});
}

// The name is read as far as decides, and one byte further for what may follow a slash there.
bool UnzipSelection::mayExtract(std::string_view name) const {
    if (patterns_.empty()) {
        return true;
    }
    auto prefix = keptPrefix(name.substr(0, decisiveLength_ + 1)).substr(0, decisiveLength_);
    return std::ranges::any_of(patterns_, [prefix](const std::string& pattern) { return mayMatch(prefix, pattern); });
}

} // namespace quarveltool
