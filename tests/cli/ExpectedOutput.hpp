#pragma once

#include <filesystem>
#include <string_view>

namespace cli {

// Holds a whole output of the tool against its expected bytes in tests/expected/, by a path relative to that folder.
// A difference fails the test with the first places it differs, as JSON paths with both values. With the
// environment variable QUARVEL_UPDATE_EXPECTED set to 1, the output is written as the new expected file instead,
// and a line starting "expected-output:" says whether it was added, changed (with the first changed places) or kept.
void checkExpectedOutput(const std::filesystem::path& relativePath, std::string_view actual);

} // namespace cli
