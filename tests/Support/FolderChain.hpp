#pragma once

// Chains of nested folders for the tests, made through open folders, so that no length of path limits them.

#include "Platform/FileDescriptor.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace fixture {

// Makes `depth` nested folders below the top, which is made where missing: the folder of each level (counted from 1)
// is named by `nameAt`, and `fill` runs in the top and in each folder of the chain with its descriptor and level (0 for
// the top). A folder there already is gone into as it is; one that can be neither made nor opened throws.
inline void makeFolderChain(const std::filesystem::path& top, int depth,
                            const std::function<std::string(int level)>& nameAt,
                            const std::function<void(int folder, int level)>& fill = {}) {
    std::filesystem::create_directories(top);
    platform::FileDescriptor folder(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int level = 0;; ++level) {
        if (!folder.isOpen()) {
            throw std::runtime_error(std::string("Opening a folder of the chain failed: ") + std::strerror(errno));
        }
        if (fill) {
            fill(folder.get(), level);
        }
        if (level == depth) {
            return;
        }
        auto name = nameAt(level + 1);
        if (::mkdirat(folder.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
            throw std::runtime_error(std::string("Making a folder of the chain failed: ") + std::strerror(errno));
        }
        folder = platform::FileDescriptor(::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
}

// Makes an empty file of the name in the open folder, where none is there.
inline void makeFileIn(int folder, const std::string& name) {
    platform::FileDescriptor(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
}

} // namespace fixture
