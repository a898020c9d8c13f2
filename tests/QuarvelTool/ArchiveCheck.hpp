#pragma once

// The archive check run on a file by its path, for the tests that look at what the check counts and refuses apart from
// dump's one reading of a document (quarveltool::DocumentArchive), which alone runs unzip.

#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"

#include "Platform/FileDescriptor.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace fixture {

// Checks the archive at the path as unzip would extract the selection, copying nothing.
inline quarveltool::DocumentArchiveExpansion::Contents
checkArchiveAt(const std::filesystem::path& path, const quarveltool::GenerousBound& bound,
               const quarveltool::UnzipSelection& selection = quarveltool::UnzipSelection::everyMember()) {
    platform::FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!descriptor.isOpen()) {
        throw std::runtime_error("Opening " + path.string() + " failed: " + std::strerror(errno));
    }
    quarveltool::archive::ArchiveFile file(descriptor.get(), path);
    return quarveltool::DocumentArchiveExpansion::check(file, path, bound, selection);
}

} // namespace fixture
