#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One place where two JSON texts differ: the path from the root (`screens[12].rect.width`, empty for the root) and
// the value on each side as its text stands in the document ("(absent)" where a side has none).
struct JsonDifference {
    std::string path;
    std::string expected;
    std::string actual;

    std::string description() const;
};

// The places where the texts differ, in document order, at most `limit` of them, and `count` of them in all. Objects
// are compared member by member in their written order, so a member that moved is reported too; a value whose
// kinds differ is one difference, not one per descendant. A text that is not JSON is compared as bytes and reported
// at the first differing byte.
struct JsonComparison {
    std::vector<JsonDifference> differences;
    std::size_t count = 0;
};

JsonComparison compareJson(std::string_view expected, std::string_view actual, std::size_t limit = 5);

} // namespace cli
