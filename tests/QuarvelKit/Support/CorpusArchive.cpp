/*
 * Lists the Sketch documents of the corpus folder and unpacks the pages of one of them for as long
 * as a CorpusArchive lives. The constructor makes a temporary folder and has unzip fill it,
 * pageFiles lists what arrived under "pages", and the destructor deletes the folder. The paths
 * that pageFiles gives are therefore good only while the archive object exists. isZipArchive looks
 * at the first four bytes alone, so a caller can pass over a document that unzip could not open.
 */
#include "QuarvelKit/Support/CorpusArchive.hpp"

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

namespace QuarvelKitTests {

namespace {

// Runs the program with the arguments and no shell, its output discarded; the exit status, or -1.
int run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers lead into the strings of the arguments, which must stay unchanged until the
    // spawn call below has returned.
    for (const auto& argument : arguments) {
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
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // A signal handled during the wait only interrupts it, so the wait starts again; other
        // errors give up.
        if (errno != EINTR) {
            return -1;
        }
    }
    // A child ended by a signal has no exit status and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::vector<std::filesystem::path> corpusDocuments() {
    std::vector<std::filesystem::path> documents;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(QUARVEL_CORPUS_DIR, error)) {
        if (entry.path().extension() == ".sketch") {
            documents.push_back(entry.path());
        }
    }
    std::ranges::sort(documents);
    return documents;
}

bool isZipArchive(const std::filesystem::path& file) {
    std::array<char, 4> signature{};
    std::ifstream stream(file, std::ios::binary);
    stream.read(signature.data(), signature.size());
    // A missing file or one shorter than four bytes puts the stream in a failed state, which makes
    // the answer false.
    return stream && signature == std::array<char, 4>{'P', 'K', '\x03', '\x04'};
}

CorpusArchive::CorpusArchive(const std::filesystem::path& document) {
    // mkdtemp writes the final name over the X characters, so the pattern has to be a string of
    // its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvel-corpus-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("Creating a temporary folder failed");
    }
    directory_ = pattern;
    if (run({"/usr/bin/unzip", "-q", "-o", document.string(), "pages/*", "-d", directory_.string()}) != 0) {
        // The destructor does not run for an object whose constructor throws, so the folder is
        // deleted here.
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
        throw std::runtime_error("Unzipping " + document.string() + " failed");
    }
}

CorpusArchive::~CorpusArchive() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::vector<std::filesystem::path> CorpusArchive::pageFiles() const {
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(directory_ / "pages")) {
        if (entry.path().extension() == ".json") {
            pages.push_back(entry.path());
        }
    }
    std::ranges::sort(pages);
    return pages;
}

} // namespace QuarvelKitTests
