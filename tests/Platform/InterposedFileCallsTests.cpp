#include "Support/InterposedFileCalls.hpp"

#include "Platform/FileDescriptor.hpp"
#include "Platform/FolderEntries.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/FolderChain.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// The names a reading of the folder through the interposed call hands back.
std::vector<std::string> namesRead(int folder, std::size_t size) {
    alignas(dirent64) char buffer[4096];
    auto count = ::getdents64(folder, buffer, size);
    std::vector<std::string> names;
    std::size_t offset = 0;
    while (const auto* entry =
               platform::fs::nextListedEntry({buffer, static_cast<std::size_t>(std::max(count, 0L))}, offset)) {
        names.emplace_back(entry->d_name);
    }
    return names;
}

// A listing served to a folder is that folder's, not its descriptor number's: where a folder is read partly through
// the listing and closed, and the number opened again for another folder that the system has read partly already,
// the next reading of that number hands out the other folder's own entries.
TEST(InterposedFileCalls, AListingIsServedToItsFolderAloneWhateverNumberItsDescriptorHad) {
    fixture::TemporaryFolder root;
    for (const auto* folder : {"a", "b"}) {
        fixture::makeFolderChain(root / folder, 0, {}, [folder](int descriptor, int) {
            for (int file = 0; file < 40; ++file) {
                fixture::makeFileIn(descriptor, folder + std::to_string(file));
            }
        });
    }
    fixture::InterposedFileCalls calls(
        {.listing = [](int, std::vector<fixture::ListedEntry> entries) { return entries; }});
    constexpr std::size_t twoEntries = 64;

    platform::FileDescriptor first(::open((root / "a").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(namesRead(first.get(), twoEntries).size(), 2u);
    int number = first.get();
    first.reset();
    platform::FileDescriptor second(::open((root / "b").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(second.get(), number) << "the number was not given again";
    alignas(dirent64) char readBySystem[twoEntries];
    ASSERT_GT(::syscall(SYS_getdents64, second.get(), readBySystem, sizeof readBySystem), 0);

    auto names = namesRead(second.get(), 4096);

    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        EXPECT_EQ(name.front(), 'b') << name;
    }
}

} // namespace
