#pragma once

// A folder with little room, as a nearly full disk or a small quota leaves one: a tmpfs of a given size mounted over a
// folder, in a mount namespace of the process's own, so that no other process sees it and it goes with the process.

#include "Support/ForkedStep.hpp"
#include "Support/Unprivileged.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace fixture {

// Gives this process mounts of its own, made private first so that none reaches the namespace it came from; 0, or the
// error number of the call that failed. It makes system calls only.
inline int makeMountsOwn() {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return errno;
    }
    return 0;
}

// A tmpfs of so many bytes over the folder, which exists, for one scope of a process whose mounts are its own.
class SmallFolder {
public:
    SmallFolder(const std::filesystem::path& folder, std::uint64_t bytes) : folder_(folder) {
        auto options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("none", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            throw std::runtime_error("Mounting a tmpfs over " + folder.string() + " failed: " + std::strerror(errno));
        }
    }
    ~SmallFolder() { ::umount2(folder_.c_str(), MNT_DETACH); }
    SmallFolder(const SmallFolder&) = delete;
    SmallFolder& operator=(const SmallFolder&) = delete;

private:
    std::filesystem::path folder_;
};

// Mounts a small tmpfs over /tmp in mounts of the process's own: 0, or the error number of the call that failed.
inline int mountSmallFolder() {
    if (int error = makeMountsOwn(); error != 0) {
        return error;
    }
    return ::mount("none", "/tmp", "tmpfs", 0, "size=1m") == 0 ? 0 : errno;
}

// Why no small folder can be made here, as a child forked to try it finds (mounts are the superuser's, and some
// sandboxes refuse them even so); nothing where one can.
inline std::optional<std::string> whySmallFolderCannotBeMade() {
    return whyForkedStepFails(mountSmallFolder, "mounting a tmpfs in a mount namespace of its own");
}

// Runs the check in a fresh process of the test program whose mounts are its own, with a folder of its own, and
// expects it to pass. A test calls it only where whySmallFolderCannotBeMade finds nothing.
inline void expectWithMountsOwn(const std::function<bool(const std::filesystem::path&)>& check) {
    expectInFreshProcessWithFolder(
        [] {
            if (int error = makeMountsOwn(); error != 0) {
                std::cerr << "Making the mounts the process's own failed: " << std::strerror(error) << "\n";
                std::exit(2);
            }
        },
        check);
}

} // namespace fixture
