// A child the tool starts runs in the tool's memory until it starts its program (Process): there it neither binds a
// symbol, the tool being linked to bind every one as it starts, nor allocates, which the stand-in ChildAllocationKills
// (tests/fakes/ChildAllocationKills.cpp), preloaded into the tool, would end the run for. Under the sanitizers the
// child runs in a copy of the tool's memory, and the sanitizer's run-time library makes the allocations: the stand-in
// has no place there.

#include "cli/ToolRun.hpp"

#include "QuarvelTool/FakeSketchToolControl.hpp"
#include "QuarvelTool/LoopbackPackageServer.hpp"
#include "QuarvelTool/ScopedEnvironment.hpp"
#include "Support/SanitizedBuild.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "QuarvelTool/ZipArchive.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using quarveltool::testing::FakeSketchToolControl;

constexpr const char* whyTheStandInHasNoPlace =
    fixture::isSanitizedBuild ? "under the sanitizers a child runs in a copy of the tool's memory, and the sanitizer's "
                                "run-time library makes the allocations that the stand-in would take over"
                              : nullptr;

// The flags of an ELF file's dynamic section, DT_FLAGS and DT_FLAGS_1 (0 where it lacks them); none where the file
// is no 64-bit ELF file or has no dynamic section.
struct DynamicFlags {
    std::uint64_t flags = 0;
    std::uint64_t flags1 = 0;
};

template <class Value> bool readAt(std::ifstream& file, std::uint64_t offset, Value& value) {
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(&value), sizeof value);
    return static_cast<bool>(file);
}

std::optional<Elf64_Phdr> dynamicSegmentOf(std::ifstream& file, const Elf64_Ehdr& header) {
    for (std::uint16_t index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment{};
        if (!readAt(file, header.e_phoff + std::uint64_t{index} * header.e_phentsize, segment)) {
            return std::nullopt;
        }
        if (segment.p_type == PT_DYNAMIC) {
            return segment;
        }
    }
    return std::nullopt;
}

std::optional<DynamicFlags> dynamicFlagsOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    if (!readAt(file, 0, header) || !std::equal(header.e_ident, header.e_ident + SELFMAG, ELFMAG) ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        return std::nullopt;
    }
    auto segment = dynamicSegmentOf(file, header);
    if (!segment) {
        return std::nullopt;
    }
    DynamicFlags found;
    for (std::uint64_t offset = 0; offset + sizeof(Elf64_Dyn) <= segment->p_filesz; offset += sizeof(Elf64_Dyn)) {
        Elf64_Dyn entry{};
        if (!readAt(file, segment->p_offset + offset, entry) || entry.d_tag == DT_NULL) {
            break;
        }
        if (entry.d_tag == DT_FLAGS) {
            found.flags = entry.d_un.d_val;
        } else if (entry.d_tag == DT_FLAGS_1) {
            found.flags1 = entry.d_un.d_val;
        }
    }
    return found;
}

// The loader binds a function at its first call unless the executable asks for every symbol to be bound as it starts:
// a child's first call of setsid, dup2 or chdir would have the loader write its tables in the tool's memory.
TEST(ToolBinding, TheToolBindsEverySymbolAsItStarts) {
    auto flags = dynamicFlagsOf(QUARVELTOOL_EXECUTABLE);
    ASSERT_TRUE(flags) << QUARVELTOOL_EXECUTABLE << " is no 64-bit ELF file with a dynamic section";
    EXPECT_TRUE((flags->flags & DF_BIND_NOW) != 0 || (flags->flags1 & DF_1_NOW) != 0)
        << "DT_FLAGS " << flags->flags << ", DT_FLAGS_1 " << flags->flags1;
}

// Calls a function of the stand-in with arguments it takes, and gives back the block it allocated (none for free).
struct StandInCall {
    const char* function;
    void* (*call)(void* function);
};

template <class Signature> Signature* as(void* function) {
    return reinterpret_cast<Signature*>(function);
}

const StandInCall standInCalls[] = {
    {"malloc", [](void* function) { return as<void*(std::size_t)>(function)(64); }},
    {"calloc", [](void* function) { return as<void*(std::size_t, std::size_t)>(function)(4, 16); }},
    {"realloc", [](void* function) { return as<void*(void*, std::size_t)>(function)(nullptr, 64); }},
    {"memalign", [](void* function) { return as<void*(std::size_t, std::size_t)>(function)(64, 64); }},
    {"aligned_alloc", [](void* function) { return as<void*(std::size_t, std::size_t)>(function)(64, 64); }},
    {"posix_memalign",
     [](void* function) {
         void* block = nullptr;
         return as<int(void**, std::size_t, std::size_t)>(function)(&block, 64, 64) == 0 ? block : nullptr;
     }},
    {"valloc", [](void* function) { return as<void*(std::size_t)>(function)(64); }},
    {"pvalloc", [](void* function) { return as<void*(std::size_t)>(function)(64); }},
    {"free",
     [](void* function) -> void* {
         as<void(void*)>(function)(nullptr);
         return nullptr;
     }},
};

// How the process that loads the stand-in ends where its child is not caught: its exit status, and what it means.
enum LoaderFailure { childNotCaught, notLoaded, notAllocated, notStarted };
const char* const loaderFailures[] = {"the child called the function unharmed", "the stand-in could not be loaded",
                                      "the stand-in's function allocated nothing", "the child could not be started"};

struct ChildCall {
    const StandInCall* call;
    void* function;
};

int callInChild(void* argument) {
    const auto& child = *static_cast<const ChildCall*>(argument);
    child.call->call(child.function);
    return 0;
}

// In a process forked for it, with its standard error the pipe's writing end: loads the stand-in, has its function
// allocate and its free release the block, then starts a child in its memory, as the tool starts one, that calls the
// function. Ends with the failure where it outlives the child.
[[noreturn]] void loadAndCallInAChild(const StandInCall& call, int standardError) {
    ::dup2(standardError, STDERR_FILENO);
    void* library = ::dlopen(CHILD_ALLOCATION_KILLS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    void* function = library != nullptr ? ::dlsym(library, call.function) : nullptr;
    void* release = library != nullptr ? ::dlsym(library, "free") : nullptr;
    if (function == nullptr || release == nullptr) {
        ::_exit(notLoaded);
    }
    void* block = call.call(function);
    if (block == nullptr && std::string_view(call.function) != "free") {
        ::_exit(notAllocated);
    }
    as<void(void*)>(release)(block);
    static std::array<std::max_align_t, 8192> stack;
    ChildCall child{&call, function};
    if (::clone(callInChild, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD, &child) < 0) {
        ::_exit(notStarted);
    }
    ::_exit(childNotCaught);
}

std::string readToTheEnd(int descriptor) {
    std::string text;
    char buffer[512];
    ssize_t count;
    while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)) {
        text.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    }
    return text;
}

// The stand-in leaves the process that loaded it its allocations, and ends it as soon as a child that runs in its
// memory calls any of its functions, saying which.
TEST(ChildAllocationKills, EndsTheProcessThatLoadedItWhereAChildInItsMemoryCallsAnAllocationFunction) {
    if (whyTheStandInHasNoPlace != nullptr) {
        GTEST_SKIP() << whyTheStandInHasNoPlace;
    }
    for (const auto& call : standInCalls) {
        SCOPED_TRACE(call.function);
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        pid_t loader = ::fork();
        if (loader == 0) {
            loadAndCallInAChild(call, ends[1]);
        }
        ::close(ends[1]);
        auto line = readToTheEnd(ends[0]);
        ::close(ends[0]);
        int status = 0;
        while (::waitpid(loader, &status, 0) < 0 && errno == EINTR) {
        }

        bool isKilled = WIFSIGNALED(status);
        auto exitStatus = WEXITSTATUS(status);
        ASSERT_TRUE(isKilled) << (exitStatus <= notStarted ? loaderFailures[exitStatus]
                                                           : "exit status " + std::to_string(exitStatus));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        EXPECT_EQ(line, std::string(call.function) +
                            " called in a child that runs in the memory of the process that started it\n");
    }
}

// Each run has a home, data and temporary folder of the test's own, the fake sketchtool, and the stand-in preloaded.
class ChildrenInTheToolsMemory : public ::testing::Test {
protected:
    void SetUp() override {
        if (whyTheStandInHasNoPlace != nullptr) {
            GTEST_SKIP() << whyTheStandInHasNoPlace;
        }
        for (const char* name : {"home", "data", "tmp"}) {
            fs::create_directories(folder / name);
        }
        environment.set("HOME", (folder / "home").string());
        environment.set("XDG_DATA_HOME", (folder / "data").string());
        environment.set("TMPDIR", (folder / "tmp").string());
        environment.set("LD_PRELOAD", CHILD_ALLOCATION_KILLS_LIBRARY);
    }

    // The text under the key of the body of the run's envelope, where the run succeeded: a run the stand-in ended was
    // killed, with the stand-in's line on standard error.
    static std::optional<std::string> bodyText(const cli::ToolRun& run, const std::string& key) {
        if (run.exitStatus != 0 || !run.standardError.empty()) {
            ADD_FAILURE() << "exit status " << run.exitStatus << ", standard error: " << run.standardError;
            return std::nullopt;
        }
        platform::json::Reader reader;
        auto envelope = reader.parse(run.standardOutput, {}).container();
        if (!envelope.decode<bool>("success")) {
            ADD_FAILURE() << run.standardOutput;
            return std::nullopt;
        }
        return envelope.nestedContainer("body").decode<std::string>(key);
    }

    fixture::TemporaryFolder folder;
    FakeSketchToolControl sketchTool;
    fixture::ScopedEnvironment environment;
};

const fs::path sampleFolder = fs::path(QUARVEL_EXAMPLES_DIR) / "sample";

// The files below the folder, by their paths inside it, sorted.
std::vector<fs::path> filesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().lexically_relative(folder));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

void writeSampleDocument(const fs::path& document) {
    fixture::ZipArchive archive;
    for (const auto& file : filesBelow(sampleFolder)) {
        archive.file(file.string(), platform::fs::readFile(sampleFolder / file));
    }
    archive.write(document);
}

// The property list's text with the string under the key replaced by the value.
std::string withString(std::string text, const std::string& key, const std::string& value) {
    std::smatch found;
    if (!std::regex_search(text, found, std::regex("<key>" + key + "</key>\\s*<string>([^<]*)</string>"))) {
        ADD_FAILURE() << "the directives have no string " << key;
        return text;
    }
    return text.replace(found.position(1), found.length(1), value);
}

// The sample's artboard directives naming the document, the fake sketchtool and the Sketch version.
void writeSampleDirectives(const fs::path& file, const fs::path& document, const std::string& version) {
    auto text = platform::fs::readFile(fs::path(QUARVEL_EXAMPLES_DIR) / "directives" / "artboards.plist");
    text = withString(text, "path", document.string());
    text = withString(text, "sketchtoolPath", FakeSketchToolControl::executable);
    text = withString(text, "version", version);
    platform::fs::writeFile(file, text);
}

// dump unpacks the sample through unzip, for a Sketch version whose documents it detaches through sketchtool first as
// well; parse reads it and export has sketchtool render its artboards.
TEST_F(ChildrenInTheToolsMemory, TheSampleIsDumpedParsedAndExported) {
    auto document = folder / "Sample.sketch";
    writeSampleDocument(document);
    sketchTool.set("FAKE_SKETCHTOOL_DETACHED_DOCUMENT", document.string());
    // What dump unpacks: the document and its pages.
    auto expectedUnpacked = filesBelow(sampleFolder);
    std::erase(expectedUnpacked, "meta.json");
    std::optional<std::string> unzipPath;
    for (const char* version : {"52.6", "2025"}) {
        SCOPED_TRACE(std::string("Sketch ") + version);
        auto directives = folder / (std::string(version) + ".plist");
        writeSampleDirectives(directives, document, version);

        unzipPath = bodyText(cli::runTool({"dump", (folder / "dump").string(), directives.string(),
                                           "--use-symbol-instance-names", "false"}),
                             "unzipPath");

        ASSERT_TRUE(unzipPath);
        auto unpacked = filesBelow(*unzipPath);
        EXPECT_EQ(unpacked, expectedUnpacked);
        for (const auto& file : unpacked) {
            EXPECT_EQ(platform::fs::readFile(fs::path(*unzipPath) / file), platform::fs::readFile(sampleFolder / file))
                << file;
        }
    }
    auto directives = folder / "2025.plist";
    auto options = cli::ParseOptions{.convertSymbolsToComponents = "true", .importSortingType = "position"}.arguments();
    std::vector<std::string> parse{"parse", document.string(), *unzipPath, directives.string(),
                                   (folder / "parse").string()};
    parse.insert(parse.end(), options.begin(), options.end());
    auto models = bodyText(cli::runTool(parse), "responseFilePath");
    ASSERT_TRUE(models);
    EXPECT_TRUE(
        bodyText(cli::runTool({"export", document.string(), *models, directives.string(), (folder / "export").string(),
                               "--density-scale", "2", "--platform", "ios", "--jpg-quality", "0.8"}),
                 "responseFilePath"));

    auto runs = sketchTool.recordedArguments();
    auto verbIs = [](const std::string& verb) {
        return [verb](const std::vector<std::string>& arguments) { return arguments.at(0) == verb; };
    };
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(), verbIs("detach")), 1);
    EXPECT_GT(std::count_if(runs.begin(), runs.end(), verbIs("export")), 0);
}

// install unpacks the plugin's release through unzip.
TEST_F(ChildrenInTheToolsMemory, TheTindrelPluginIsInstalled) {
    const std::string bundleName = "Brevon Tindrel.sketchplugin";
    const std::string manifest = R"({"name":"Brevon Tindrel","version":"3.0.0"})";
    fixture::LoopbackPackageServer server;
    server.serveTindrelRelease("3.0.0", fixture::ZipArchive()
                                            .folder(bundleName + "/")
                                            .file(bundleName + "/Contents/Sketch/manifest.json", manifest)
                                            .bytes());

    auto installed = bodyText(cli::runTool({"install", "--tindrel"}), "installedVersion");
    ASSERT_TRUE(installed);
    EXPECT_EQ(*installed, "3.0.0");
    EXPECT_EQ(platform::fs::readFile(folder / "data" / "io.quarvel.quarvelTool" / bundleName / "Contents" / "Sketch" /
                                     "manifest.json"),
              manifest);
}

} // namespace
