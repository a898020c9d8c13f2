#include "cli/ExpectedOutput.hpp"

#include "cli/JsonDifference.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace cli {

namespace {

namespace fs = std::filesystem;

bool isUpdating() {
    const char* value = std::getenv("QUARVEL_UPDATE_EXPECTED");
    return value != nullptr && std::string_view(value) == "1";
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::string listed(const JsonComparison& comparison) {
    std::string text;
    for (const auto& difference : comparison.differences) {
        text += "\n    " + difference.description();
    }
    if (comparison.count > comparison.differences.size()) {
        text += "\n    … and " + std::to_string(comparison.count - comparison.differences.size()) + " more";
    }
    return text;
}

void update(const fs::path& relativePath, const fs::path& file, std::string_view actual) {
    auto previous = readFile(file);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << actual;
    std::string status;
    if (!previous) {
        status = "added";
    } else {
        auto comparison = compareJson(*previous, actual, 3);
        status = comparison.count == 0
                     ? "unchanged"
                     : "changed, " + std::to_string(comparison.count) + " differing values:" + listed(comparison);
    }
    std::cout << "expected-output: " << relativePath.string() << ": " << status << std::endl;
}

} // namespace

void checkExpectedOutput(const fs::path& relativePath, std::string_view actual) {
    auto file = fs::path(QUARVEL_EXPECTED_DIR) / relativePath;
    if (isUpdating()) {
        update(relativePath, file, actual);
        return;
    }
    auto expected = readFile(file);
    if (!expected) {
        ADD_FAILURE() << "No expected output " << file << "; scripts/update-expected.sh writes it.";
        return;
    }
    auto comparison = compareJson(*expected, actual);
    if (comparison.count > 0) {
        ADD_FAILURE() << relativePath.string() << " differs from the expected output in " << comparison.count
                      << " places:" << listed(comparison);
    }
}

} // namespace cli
