/*
 * Unpacks a corpus document into a temporary folder and finds the keyed archives in its JSON
 * files. The constructor runs unzip as a child process, jsonFiles() lists what was unpacked, and
 * the destructor deletes the folder, so the paths are good only while the document object lives.
 * archiveTexts() then takes one of those files and walks its parsed tree.
 */
#include "Platform/Support/CorpusDocument.hpp"

#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace PlatformTests {

namespace {

// Runs the program with the arguments and no shell, its output discarded; the exit status, or -1.
int run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        // posix_spawn takes pointers to mutable characters. They point into the arguments, which
        // must outlive the call.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // The argument array has to end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // The program is not looked up in PATH, so the first argument has to be its full path.
    auto spawned = posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    // A signal may interrupt the wait, in which case it is simply repeated; other errors end it.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    // A child ended by a signal has no exit status and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the archives found below an object inherit from the objects around it.
struct Owner {
    std::string name;
    std::string textLayerIdentifier;
};

// Elements of an array get the key of the array itself, so an archive inside a list is recorded
// under the list's key.
void collectArchiveTexts(const platform::json::Decoder& decoder, std::string_view key, const Owner& owner,
                         std::vector<ArchiveText>& found) {
    using platform::json::ValueKind;
    if (decoder.kind() == ValueKind::array) {
        auto elements = decoder.unkeyedContainer();
        while (!elements.isAtEnd()) {
            collectArchiveTexts(elements.currentDecoder(), key, owner, found);
            elements.skip();
        }
        return;
    }
    if (decoder.kind() != ValueKind::object) {
        return;
    }
    auto members = decoder.container();
    Owner inner = owner;
    inner.name = members.decodeLeniently<std::string>("name").value_or(owner.name);
    if (members.decodeLeniently<std::string>("_class") == std::optional<std::string>("text")) {
        // A text layer without an identifier clears the inherited one, so its archives are not
        // credited to a text layer further out.
        inner.textLayerIdentifier = members.decodeLeniently<std::string>("do_objectID").value_or("");
    }
    for (auto member : members.allKeys()) {
        auto value = members.decoder(member);
        if (member == "_archive" && value.kind() == ValueKind::string) {
            found.push_back({std::string(key), value.decodeString(), inner.name, inner.textLayerIdentifier});
        } else {
            collectArchiveTexts(value, member, inner, found);
        }
    }
}

} // namespace

std::filesystem::path CorpusDocument::find(std::string_view fileName) {
    auto document = std::filesystem::path(QUARVEL_CORPUS_DIR) / fileName;
    std::error_code error;
    // With the error code, a missing folder gives false instead of an exception.
    return std::filesystem::is_regular_file(document, error) ? document : std::filesystem::path();
}

CorpusDocument::CorpusDocument(const std::filesystem::path& document) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvel-archive-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("Creating a temporary folder failed");
    }
    directory_ = pattern;
    // Only document.json and the pages are unpacked. The arguments reach unzip without a shell, so
    // it expands the pattern itself, and -o keeps it from stopping to ask about overwriting.
    if (run({"/usr/bin/unzip", "-q", "-o", document.string(), "document.json", "pages/*", "-d", directory_.string()}) !=
        0) {
        // The destructor does not run when the constructor throws, so the folder has to be removed
        // here.
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
        throw std::runtime_error("Unzipping " + document.string() + " failed");
    }
}

CorpusDocument::~CorpusDocument() {
    // Errors are dropped because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::vector<std::filesystem::path> CorpusDocument::jsonFiles() const {
    std::vector<std::filesystem::path> files{directory_ / "document.json"};
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(directory_ / "pages")) {
        if (entry.path().extension() == ".json") {
            pages.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting gives the same order on each run, with document.json
    // always first.
    std::ranges::sort(pages);
    files.insert(files.end(), pages.begin(), pages.end());
    return files;
}

std::vector<ArchiveText> archiveTexts(const std::filesystem::path& jsonFile) {
    platform::json::Reader reader;
    platform::json::CodingContext context;
    std::vector<ArchiveText> found;
    collectArchiveTexts(reader.parseFile(jsonFile, context), "", Owner{}, found);
    return found;
}

} // namespace PlatformTests
