/*
 * Creates a uniquely named folder under the test temporary directory on construction and deletes
 * it on destruction, so its lifetime is that of the object that holds it.
 */
#pragma once

// A folder of its own for one test, removed with everything in it when the test ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fixture {

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "quarveltool-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so the path can be taken from the pattern only
        // after this call.
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "Creating a temporary folder failed";
        }
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code error;
        // A test may have taken away the owner's rights to the folder, which would stop its
        // entries from being removed. The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        std::filesystem::remove_all(path_, error);
    }
    // A copy would remove the same folder a second time, while the other object may still be using
    // it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& component) const { return path_ / component; }

private:
    std::filesystem::path path_;
};

} // namespace fixture
