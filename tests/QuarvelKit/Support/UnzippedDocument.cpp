/*
 * Unpacks the document and page JSON of a Sketch file into a temporary folder that the destructor
 * deletes. The constructor runs unzip once and waits for it, so the files are in place when it
 * returns. A failed unzip does not throw: it is kept for isUnzipped, and the folder still exists.
 * Only failing to make the folder raises an exception.
 */
#include "QuarvelKit/Support/UnzippedDocument.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace QuarvelKitTests {

namespace {

// Runs the program without a shell, its output discarded; true when it exits with status 0.
bool runQuietly(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        // posix_spawn takes pointers to non-const characters, hence the cast; the strings must
        // outlive the call.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int spawned = posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // An interrupted wait is repeated, since giving up would leave the child running and its
        // status unread.
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

UnzippedDocument::UnzippedDocument(const std::filesystem::path& sketchFile) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvel-unzipped-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("Creating a temporary folder failed");
    }
    directory_ = pattern;
    // No shell expands the star, so unzip itself matches it against the names in the archive.
    isUnzipped_ = runQuietly({"/usr/bin/unzip", "-q", "-o", sketchFile.string(), "document.json", "pages/*.json",
                              "-d", directory_.string()});
}

UnzippedDocument::~UnzippedDocument() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

} // namespace QuarvelKitTests
