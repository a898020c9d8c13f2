/*
 * Checks how bookmark data is turned back into a path and how broken data is refused. The data is
 * put together with BookmarkBuilder, whose calls return offsets that later calls take, so an item
 * is built before the array or table that refers to it. Reading works from the bytes, so its paths
 * need not exist, while resolving also requires the item on disk. The two refusals differ:
 * malformed data gives a platform::Error that is no FileError, and a missing item gives a
 * FileError carrying its path.
 */
#include "Platform/Bookmark.hpp"

#include "Support/BookmarkFixture.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/Error.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using fixture::BookmarkBuilder;
using platform::Bookmark;

namespace {

constexpr long long corruptFileCode = 259;

// Passes when reading throws the one error for corrupt data, with its domain, code and text all
// matching. The label goes into the failure messages because callers run many inputs through here
// in a loop.
void expectMalformed(const std::string& data, const std::string& label) {
    try {
        Bookmark::read(data);
        ADD_FAILURE() << label << ": read as a bookmark";
    } catch (const platform::FileError& error) {
        // Handlers are tried in order, so this one has to stand before the one for Error, which
        // would also accept any class derived from it.
        ADD_FAILURE() << label << ": " << error.description();
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.domain(), "NSCocoaErrorDomain") << label;
        EXPECT_EQ(error.code(), corruptFileCode) << label;
        EXPECT_EQ(error.description(), "The file couldn\u2019t be opened because it isn\u2019t in the correct format.")
            << label;
    }
}

// A bookmark whose path components are the given items, under a table that lists them.
std::string withComponentItems(const std::function<std::vector<std::uint32_t>(BookmarkBuilder&)>& makeItems) {
    // The callback gets the same builder that makes the array and the table, because an offset has
    // a meaning only within the data of its own builder.
    BookmarkBuilder builder;
    auto components = builder.array(makeItems(builder));
    return builder.data(builder.table({{BookmarkBuilder::pathComponentsKey, components}}));
}

std::string withComponents(const std::vector<std::string>& components) {
    BookmarkBuilder builder;
    auto item = builder.pathComponents(components);
    return builder.data(builder.table({{BookmarkBuilder::pathComponentsKey, item}}));
}

} // namespace

TEST(Bookmark, ReadsThePathFromThePathComponentsAmongTheOtherItems) {
    // The name holds a space and an "ü", which takes two bytes in UTF-8, and both have to come
    // through unchanged.
    EXPECT_EQ(Bookmark::read(fixture::bookmarkData("/Users/ada/Design/Entwürfe/App 2.sketch")).path,
              "/Users/ada/Design/Entwürfe/App 2.sketch");
}

TEST(Bookmark, ReadsTheRootFromNoPathComponents) {
    // An empty component array is valid and stands for "/", whereas a table that lists no
    // component array at all is refused further down.
    EXPECT_EQ(Bookmark::read(withComponents({})).path, "/");
}

TEST(Bookmark, FollowsTheChainOfTablesToThePathComponents) {
    BookmarkBuilder builder;
    auto components = builder.pathComponents({"srv", "file.sketch"});
    auto second = builder.table({{BookmarkBuilder::pathComponentsKey, components}});
    // This table lists a volume path but no components, so the reader must go on to the table
    // whose offset is the second argument.
    auto first = builder.table({{BookmarkBuilder::volumePathKey, builder.string("/")}}, second);
    EXPECT_EQ(Bookmark::read(builder.data(first)).path, "/srv/file.sketch");
}

TEST(Bookmark, TakesThePathComponentsOfTheFirstTableThatListsThem) {
    BookmarkBuilder builder;
    // The later table is built first because the other needs its offset. The order of the chain,
    // not the order of building, therefore decides which path wins.
    auto later = builder.table({{BookmarkBuilder::pathComponentsKey, builder.pathComponents({"later"})}});
    auto first = builder.table({{BookmarkBuilder::pathComponentsKey, builder.pathComponents({"first"})}}, later);
    EXPECT_EQ(Bookmark::read(builder.data(first)).path, "/first");
}

TEST(Bookmark, IgnoresBytesAfterTheDeclaredLength) {
    auto data = fixture::bookmarkData("/a/b") + std::string(13, '\xff');
    EXPECT_EQ(Bookmark::read(data).path, "/a/b");
}

TEST(Bookmark, RefusesDataWhoseStructureIsOutOfBounds) {
    auto valid = fixture::bookmarkData("/a/b");
    // Overwrites one 32-bit word in a copy, so a case differs from the valid bookmark in a single
    // field. Positions count from the start of the data, header included.
    auto changed = [&](std::size_t position, std::uint32_t value) {
        auto data = valid;
        BookmarkBuilder::writeWord(data, position, value);
        return data;
    };
    // Table offsets count from the end of the header, so this is added to reach a table's words in
    // the finished data.
    constexpr auto area = BookmarkBuilder::headerSize;
    BookmarkBuilder loop;
    auto selfChained = loop.table({{BookmarkBuilder::volumePathKey, loop.string("/")}});
    auto looping = loop.data(selfChained);
    // A table's own offset is known only once it is built, so the link to itself is patched in
    // afterwards. A reader that followed links without a limit would never return.
    BookmarkBuilder::writeWord(looping, area + selfChained + 12, selfChained);
    BookmarkBuilder wrongMarker;
    auto markedTable =
        wrongMarker.table({{BookmarkBuilder::pathComponentsKey, wrongMarker.pathComponents({"a"})}}, 0, 0x12345678);
    BookmarkBuilder countless;
    auto countlessTable = countless.table({{BookmarkBuilder::pathComponentsKey, countless.pathComponents({"a"})}});
    auto tooManyEntries = countless.data(countlessTable);
    // The entry count is set to the largest 32-bit value, so multiplying it by an entry size in 32
    // bits would wrap round and could pass a bounds check.
    BookmarkBuilder::writeWord(tooManyEntries, area + countlessTable + 16, 0xffffffff);

    // Sizes sit right at the limits where possible: 15 bytes cut the header word at 12 to 15 one
    // byte short, and the declared length exceeds the data by one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"another magic", "alis" + valid.substr(4)},
        {"header cut short", valid.substr(0, 15)},
        {"declared length beyond the data", changed(4, static_cast<std::uint32_t>(valid.size() + 1))},
        {"data area beyond the declared length", changed(12, static_cast<std::uint32_t>(valid.size() + 4))},
        {"data area inside the header", changed(12, 8)},
        {"first table beyond the end", changed(area, 0x7ffffff0)},
        {"no first table", changed(area, 0)},
        {"table with another marker", wrongMarker.data(markedTable)},
        {"table with more entries than bytes", tooManyEntries},
        {"tables chained in a loop without path components", looping},
        {"no path components",
         [] {
             BookmarkBuilder builder;
             return builder.data(builder.table({{BookmarkBuilder::volumePathKey, builder.string("/")}}));
         }()},
        {"path components beyond the end",
         [] {
             BookmarkBuilder builder;
             return builder.data(builder.table({{BookmarkBuilder::pathComponentsKey, 0x7ffffff0}}));
         }()},
        {"path components as a text",
         [] {
             BookmarkBuilder builder;
             auto text = builder.string("/a/b");
             return builder.data(builder.table({{BookmarkBuilder::pathComponentsKey, text}}));
         }()},
        {"path components array of a ragged length",
         [] {
             BookmarkBuilder builder;
             // Six bytes hold one whole 32-bit offset and two bytes of another, so the length is
             // no multiple of four.
             auto ragged = builder.item(BookmarkBuilder::arrayType, std::string(6, '\0'));
             return builder.data(builder.table({{BookmarkBuilder::pathComponentsKey, ragged}}));
         }()},
        {"component beyond the end",
         withComponentItems([](BookmarkBuilder&) { return std::vector<std::uint32_t>{0x7ffffff0}; })},
        {"component that is a number",
         withComponentItems([](BookmarkBuilder& builder) { return std::vector<std::uint32_t>{builder.integer(7)}; })},
        {"component of data", withComponentItems([](BookmarkBuilder& builder) {
             // The bytes "abc" would make a good name, so the item's type alone has to rule it
             // out.
             return std::vector<std::uint32_t>{builder.item(BookmarkBuilder::dataType, "abc")};
         })},
        {"empty component", withComponents({"a", ""})},
        {"component that goes up", withComponents({"a", "..", "etc"})},
        {"component in place", withComponents({".", "a"})},
        {"component with a slash", withComponents({"a/b"})},
        {"component with NUL", withComponents({std::string("a\0b", 3)})},
        {"component that is not UTF-8", withComponents({"caf\xe9"})},
    };
    // The component cases above matter because names are joined into a path: "..", "." or a slash
    // would change its structure. The NUL case passes its length of 3, as a plain literal would
    // end after "a" and be valid.
    for (const auto& [label, data] : cases) {
        expectMalformed(data, label);
    }
}

TEST(Bookmark, RefusesEveryTruncationOfABookmarkWithoutReadingPastIt) {
    auto valid = fixture::bookmarkData("/Users/ada/App.sketch");
    // Starts at the empty string and stops one byte short of the whole, so every input here is
    // incomplete.
    for (std::size_t length = 0; length < valid.size(); ++length) {
        // A copy of its own, so that a read past the end falls outside the allocation.
        std::string truncated(valid.data(), length);
        expectMalformed(truncated, "truncated to " + std::to_string(length));
    }
}

TEST(Bookmark, ReadsOrRefusesEveryOneByteCorruption) {
    auto valid = fixture::bookmarkData("/Users/ada/App.sketch");
    for (std::size_t position = 0; position < valid.size(); ++position) {
        // XOR with a nonzero pattern is certain to change the byte: 0x01 flips the lowest bit,
        // 0x80 the highest and 0xff all eight.
        for (unsigned char pattern : {0x01, 0x80, 0xff}) {
            auto corrupted = valid;
            corrupted[position] = static_cast<char>(corrupted[position] ^ pattern);
            try {
                auto path = Bookmark::read(corrupted).path;
                // A changed letter in a name can still give a valid bookmark, so success is
                // allowed as long as the path is absolute. An exception of a type other than
                // platform::Error escapes and fails the test.
                EXPECT_EQ(path.string().front(), '/') << position;
            } catch (const platform::Error&) {
            }
        }
    }
}

TEST(Bookmark, ResolvesAnItemThatExists) {
    fixture::TemporaryFolder folder;
    auto file = folder / "App.sketch";
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before it is resolved.
    std::ofstream(file) << "zip";
    EXPECT_EQ(Bookmark::resolve(fixture::bookmarkData(file)), file);
}

TEST(Bookmark, ResolvesALinkWhoseTargetIsGone) {
    fixture::TemporaryFolder folder;
    auto link = folder / "link.sketch";
    // A check that follows links, as std::filesystem::exists does, would report this one as
    // missing. The link itself counts as the item, and its own path is returned, not its target's.
    std::filesystem::create_symlink(folder / "gone.sketch", link);
    EXPECT_EQ(Bookmark::resolve(fixture::bookmarkData(link)), link);
}

TEST(Bookmark, FailsToResolveAnItemThatNoLongerExists) {
    fixture::TemporaryFolder folder;
    auto file = folder / "Deleted.sketch";
    try {
        // The file was never created, so the bookmark is well formed and the failure comes from
        // looking for the item.
        Bookmark::resolve(fixture::bookmarkData(file));
        FAIL() << "resolved";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.path(), file.string());
        EXPECT_EQ(error.code(), static_cast<long long>(platform::FileError::Code::noSuchFile));
        EXPECT_EQ(error.description(),
                  "The file \u201CDeleted.sketch\u201D couldn\u2019t be opened because there is no such file.");
    }
}
