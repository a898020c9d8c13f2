// Removing trees of files and folders: the clean-ups' quiet removal (platform::fs::removeItemQuietly, "quiet") against
// std::filesystem::remove_all ("removeAll") on the same trees, each removal timed on a tree built for it, untimed:
//   Wide         one folder of 100,000 empty files;
//   Deep         1,000 nested folders of three small files each, 20,000 empty files in the deepest, deeper than any
//                path can name;
//   ManyFolders  8,000 folders of one file each, in one folder;
//   DeepLongNames 200 nested folders of 100 empty files of 200-character names each: held open all the way down, the
//                copies of the stopped readings pass their budget, so the deeper folders are read again from their
//                start when the removal comes back up to them.
// Then ReadOnlyFolders/quiet/N: a folder of N read-only folders of one file each, which the quiet removal must leave.
// The tree is built once and every timed removal removes nothing; "perFolder" is the time per read-only folder and
// "toQuarter" the time for N divided by the time for N/4 (4 where the time grows as the folders do). remove_all stops
// at the first folder it cannot empty, so it is not timed there.
// Then the quiet removal where descriptors run short, so that it gives back those of the folders above and comes back
// up to each through "..": Deep/quietWithFewDescriptors removes the Deep tree with four descriptors to spare (the
// process's limit of open files lowered for the removal alone), beside Deep/quiet; and StuckChain/quiet/S/N, a chain
// of N nested folders each holding a read-only folder of one file, which the removal must leave, built once, with S
// descriptors to spare (0: the usual limit): "perFolder" is the time per nested folder and "toQuarter" as above.
//
// Permissions bind every user but root: run as root, the program hands its folder to the unprivileged user 65534 and
// becomes that user before any benchmark runs.
//
// Run: build/bench/RemovalBenchmark

#include "Support/DescriptorsUsedUp.hpp"
#include "TemporaryFolder.hpp"

#include "Platform/FileDescriptor.hpp"
#include "Platform/QuietRemoval.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::FileDescriptor;

constexpr std::string_view smallFileContent = "a few bytes of a small file\n";

[[noreturn]] void failBuilding(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Trees are built through open folders, so that no length of path limits them.

FileDescriptor openFolder(int parent, const std::string& name) {
    FileDescriptor folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen()) {
        failBuilding("Opening the folder " + name);
    }
    return folder;
}

FileDescriptor makeFolder(int parent, const std::string& name) {
    if (::mkdirat(parent, name.c_str(), 0700) != 0) {
        failBuilding("Making the folder " + name);
    }
    return openFolder(parent, name);
}

void makeFile(int folder, const std::string& name, std::string_view content) {
    FileDescriptor file(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file.isOpen() || ::write(file.get(), content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        failBuilding("Making the file " + name);
    }
}

void makeFiles(int folder, std::string_view prefix, int count, std::string_view content) {
    for (int number = 0; number < count; ++number) {
        makeFile(folder, fmt::format("{}{}", prefix, number), content);
    }
}

FileDescriptor makeRoot(const fs::path& root) {
    return makeFolder(AT_FDCWD, root.string());
}

constexpr int wideFileCount = 100'000;
constexpr int deepFolderCount = 1'000;
constexpr int deepFilesPerFolder = 3;
constexpr int deepBottomFileCount = 20'000;
constexpr int deepEntryCount = deepFolderCount * (1 + deepFilesPerFolder) + deepBottomFileCount;
constexpr int manyFolderCount = 8'000;
constexpr int longNamesFolderCount = 200;
constexpr int longNamesFilesPerFolder = 100;
constexpr int longNamesEntryCount = longNamesFolderCount * (1 + longNamesFilesPerFolder);

void buildWideFolder(const fs::path& root) {
    makeFiles(makeRoot(root).get(), "file-", wideFileCount, {});
}

void buildDeepTree(const fs::path& root) {
    auto folder = makeRoot(root);
    for (int level = 0; level < deepFolderCount; ++level) {
        folder = makeFolder(folder.get(), "nested-folder");
        makeFiles(folder.get(), "small-file-", deepFilesPerFolder, smallFileContent);
    }
    makeFiles(folder.get(), "file-", deepBottomFileCount, {});
}

void buildManyFolders(const fs::path& root) {
    auto folder = makeRoot(root);
    for (int number = 0; number < manyFolderCount; ++number) {
        makeFile(makeFolder(folder.get(), fmt::format("folder-{}", number)).get(), "file", smallFileContent);
    }
}

void buildDeepLongNames(const fs::path& root) {
    auto folder = makeRoot(root);
    auto prefix = std::string(200, 'n');
    for (int level = 0; level < longNamesFolderCount; ++level) {
        folder = makeFolder(folder.get(), "nested-folder");
        makeFiles(folder.get(), prefix, longNamesFilesPerFolder, {});
    }
}

void buildReadOnlyFolders(const fs::path& root, std::int64_t count) {
    auto folder = makeRoot(root);
    for (std::int64_t number = 0; number < count; ++number) {
        auto readOnlyFolder = makeFolder(folder.get(), fmt::format("folder-{}", number));
        makeFile(readOnlyFolder.get(), "file", smallFileContent);
        if (::fchmod(readOnlyFolder.get(), 0500) != 0) {
            failBuilding("Making a folder read-only");
        }
    }
}

bool isGone(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::not_found;
}

// Whether the folder still holds its read-only folders, each with its file.
bool holdsReadOnlyFolders(const fs::path& root, std::int64_t count) {
    std::error_code error;
    fs::directory_iterator entries(root, error);
    if (error) {
        return false;
    }
    std::int64_t found = 0;
    for (const auto& entry : entries) {
        if (!entry.is_directory() || fs::is_empty(entry.path())) {
            return false;
        }
        ++found;
    }
    return found == count;
}

void makeFoldersWritable(const fs::path& root) {
    std::error_code error;
    fs::directory_iterator entries(root, error);
    if (error) {
        return;
    }
    for (const auto& entry : entries) {
        fs::permissions(entry.path(), fs::perms::owner_all, error);
    }
}

// A chain of nested folders, each holding a read-only folder of one file.
void buildStuckChain(const fs::path& root, std::int64_t depth) {
    auto folder = makeRoot(root);
    for (std::int64_t level = 0; level < depth; ++level) {
        folder = makeFolder(folder.get(), "nested-folder");
        auto readOnlyFolder = makeFolder(folder.get(), "read-only");
        makeFile(readOnlyFolder.get(), "file", smallFileContent);
        if (::fchmod(readOnlyFolder.get(), 0500) != 0) {
            failBuilding("Making a folder read-only");
        }
    }
}

// Opens the read-only folders of such a chain to their owner again, through open folders.
void openUpStuckChain(const fs::path& root) {
    FileDescriptor folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    while (folder.isOpen()) {
        ::fchmodat(folder.get(), "read-only", 0700, 0);
        folder = FileDescriptor(::openat(folder.get(), "nested-folder", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
}

constexpr int fewSpareDescriptors = 4;

using Removal = void (*)(const fs::path&);

void removeQuietly(const fs::path& path) {
    platform::fs::removeItemQuietly(path);
}

void removeAll(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

struct NamedRemoval {
    const char* name;
    Removal remove;
};

constexpr NamedRemoval removals[] = {{"quiet", removeQuietly}, {"removeAll", removeAll}};

void removeQuietlyWithFewDescriptors(const fs::path& path) {
    fixture::DescriptorsUsedUp usedUp(fewSpareDescriptors);
    platform::fs::removeItemQuietly(path);
}

double secondsToRemove(Removal removal, const fs::path& path) {
    auto start = Clock::now();
    removal(path);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Tree {
    const char* name;
    void (*build)(const fs::path&);
    int entryCount;
};

constexpr Tree trees[] = {
    {"Wide", buildWideFolder, wideFileCount},
    {"Deep", buildDeepTree, deepEntryCount},
    {"ManyFolders", buildManyFolders, manyFolderCount * 2},
    {"DeepLongNames", buildDeepLongNames, longNamesEntryCount},
};

// Each run removes a tree built for it. The time is the removal's alone; the building is paused out as well, so that
// the CPU column is the removal's too.
void removeFreshTrees(benchmark::State& state, const fs::path& root, Tree tree, Removal removal) {
    for (auto _ : state) {
        state.PauseTiming();
        tree.build(root);
        state.ResumeTiming();
        state.SetIterationTime(secondsToRemove(removal, root));
        if (!isGone(root)) {
            state.SkipWithError("The tree is still there after the removal");
            removeAll(root);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * tree.entryCount);
}

// The mean time of one removal of a tree removing nothing, by the tree's kind and its count of folders, so that a
// count can be set against a quarter of it.
std::map<std::pair<std::string, std::int64_t>, double>& meanSecondsByFolderCount() {
    static std::map<std::pair<std::string, std::int64_t>, double> seconds;
    return seconds;
}

void reportCountersPerFolder(benchmark::State& state, const std::string& kind, std::int64_t count, double meanSeconds) {
    state.counters["perFolder"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    auto quarter = meanSecondsByFolderCount().find({kind, count / 4});
    if (count % 4 == 0 && quarter != meanSecondsByFolderCount().end()) {
        state.counters["toQuarter"] = meanSeconds / quarter->second;
    }
    meanSecondsByFolderCount()[{kind, count}] = meanSeconds;
}

// The tree is built once: every removal leaves all of it, so each run meets the same tree.
void removeReadOnlyFolders(benchmark::State& state, const fs::path& base) {
    auto count = state.range(0);
    auto root = base / fmt::format("ReadOnlyFolders-{}", count);
    buildReadOnlyFolders(root, count);
    double seconds = 0;
    for (auto _ : state) {
        double removalSeconds = secondsToRemove(removeQuietly, root);
        seconds += removalSeconds;
        state.SetIterationTime(removalSeconds);
    }
    if (holdsReadOnlyFolders(root, count)) {
        reportCountersPerFolder(state, "ReadOnlyFolders", count, seconds / static_cast<double>(state.iterations()));
    } else {
        state.SkipWithError("The removal took away read-only folders, or the folder holding them");
    }
    makeFoldersWritable(root);
    removeAll(root);
}

// The chain is built once: every removal leaves all of it, so each run meets the same chain.
void removeStuckChain(benchmark::State& state, const fs::path& base) {
    auto spare = static_cast<int>(state.range(0));
    auto depth = state.range(1);
    auto root = base / fmt::format("StuckChain-{}-{}", spare, depth);
    buildStuckChain(root, depth);
    double seconds = 0;
    for (auto _ : state) {
        double removalSeconds = secondsToRemove(spare == 0 ? removeQuietly : removeQuietlyWithFewDescriptors, root);
        seconds += removalSeconds;
        state.SetIterationTime(removalSeconds);
    }
    reportCountersPerFolder(state, fmt::format("StuckChain-{}", spare), depth,
                            seconds / static_cast<double>(state.iterations()));
    openUpStuckChain(root);
    removeQuietly(root);
    if (!isGone(root)) {
        state.SkipWithError("The chain is still there once opened up");
    }
}

void registerBenchmarks(const fs::path& base) {
    for (const auto& tree : trees) {
        for (const auto& removal : removals) {
            auto name = fmt::format("{}/{}", tree.name, removal.name);
            benchmark::RegisterBenchmark(name.c_str(), removeFreshTrees,
                                         base / fmt::format("{}-{}", tree.name, removal.name), tree, removal.remove)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        }
    }
    benchmark::RegisterBenchmark("Deep/quietWithFewDescriptors", removeFreshTrees, base / "Deep-few",
                                 Tree{"Deep", buildDeepTree, deepEntryCount}, removeQuietlyWithFewDescriptors)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("ReadOnlyFolders/quiet", removeReadOnlyFolders, base)
        ->Arg(2'000)
        ->Arg(8'000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("StuckChain/quiet", removeStuckChain, base)
        ->ArgsProduct({{0, fewSpareDescriptors}, {500, 2'000}})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
}

// Hands the folder to the unprivileged user and becomes that user, for good.
bool becomeUnprivileged(const fs::path& base) {
    constexpr uid_t nobody = 65534;
    constexpr gid_t nogroup = 65534;
    return ::chown(base.c_str(), nobody, nogroup) == 0 && ::setgroups(0, nullptr) == 0 && ::setgid(nogroup) == 0 &&
           ::setuid(nobody) == 0;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::TemporaryFolder base;
    if (::geteuid() == 0 && !becomeUnprivileged(base.path())) {
        std::perror("Becoming the unprivileged user");
        return 1;
    }
    registerBenchmarks(base.path());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
