/*
 * Finds documents in the corpus folder fixed at build time and unpacks one for a test. The lookups
 * report an absent folder or file as an empty result, so a caller can tell that there is nothing
 * to test. Unpacking makes a fresh temporary folder and runs unzip into it as a child process; the
 * listings then read that folder, which the destructor removes.
 */
#include "Support/CorpusDocument.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <string>

extern char** environ;

namespace testsupport {

namespace {

// Runs the program without a shell, its output discarded; true when it exits with status 0.
bool runQuietly(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        // The pointers borrow the strings' own memory, so the arguments must outlive the spawn;
        // the cast only meets the parameter type of posix_spawn.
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
    // A signal can interrupt the wait before the child ends, so EINTR alone tries again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::vector<std::filesystem::path> corpusDocuments() {
    std::vector<std::filesystem::path> documents;
    std::error_code error;
    // With the error code, a folder that can't be opened gives an end iterator, and the loop runs
    // zero times instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(QUARVEL_CORPUS_DIR, error)) {
        if (entry.path().extension() == ".sketch") {
            documents.push_back(entry.path());
        }
    }
    std::ranges::sort(documents);
    return documents;
}

std::filesystem::path corpusDocument(std::string_view fileName) {
    auto document = std::filesystem::path(QUARVEL_CORPUS_DIR) / fileName;
    std::error_code error;
    return std::filesystem::is_regular_file(document, error) ? document : std::filesystem::path();
}

bool isZipArchive(const std::filesystem::path& file) {
    std::array<char, 4> signature{};
    std::ifstream stream(file, std::ios::binary);
    stream.read(signature.data(), signature.size());
    // A file shorter than four bytes fails the read, so the stream test makes it false.
    return stream && signature == std::array<char, 4>{'P', 'K', '\x03', '\x04'};
}

UnzippedDocument::UnzippedDocument(const std::filesystem::path& sketchFile) {
    // mkdtemp needs the six trailing X and overwrites them in place, so the pattern holds the real
    // path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvel-unzipped-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("Creating a temporary folder failed");
    }
    directory_ = pattern;
    isUnzipped_ = runQuietly({"/usr/bin/unzip", "-q", "-o", sketchFile.string(), "document.json", "pages/*.json",
                              "-d", directory_.string()});
}

UnzippedDocument::~UnzippedDocument() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::vector<std::filesystem::path> UnzippedDocument::pageFiles() const {
    std::vector<std::filesystem::path> pages;
    // Throws when there is no "pages" folder, so check isUnzipped() first.
    for (const auto& entry : std::filesystem::directory_iterator(directory_ / "pages")) {
        if (entry.path().extension() == ".json") {
            pages.push_back(entry.path());
        }
    }
    std::ranges::sort(pages);
    return pages;
}

std::vector<std::filesystem::path> UnzippedDocument::jsonFiles() const {
    std::vector<std::filesystem::path> files{directory_ / "document.json"};
    auto pages = pageFiles();
    files.insert(files.end(), pages.begin(), pages.end());
    return files;
}

} // namespace testsupport
