/*
 * Creates a uniquely named directory on construction and deletes it on destruction.
 */
#include "TemporaryFolder.hpp"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace bench {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("Creating a temporary folder failed");
    }
    // mkdtemp has replaced the X's in place, so the pattern now holds the real name.
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace bench
