/*
 * Checks how a property list describing a request becomes a SketchDirectives value, and how that
 * value is written as JSON. The parameterised tests build a Plist from a fixture, change single
 * keys, write it to a temporary folder and read it back, once as XML and once as binary. The plain
 * tests below them cover unreadable files, relative paths, paths that fail only when used, and
 * texts holding NUL characters. For the last of these a binary file is put together byte by byte.
 */
#include "QuarvelTool/Models/SketchDirectives.hpp"

#include "QuarvelTool/Extensions/JSONCoding.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/PropertyListFixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <utility>

using fixture::Plist;
using fixture::PlistFormat;
using quarveltool::SketchDirectives;
using Failure = SketchDirectives::Error::Case;

namespace {

// Gives each test its own folder and takes the file format from the test parameter. Both read and
// json write to the same directives.plist, so a later call replaces the file of an earlier one,
// and fileURL is the same for all of them.
class SketchDirectivesTest : public testing::TestWithParam<PlistFormat> {
protected:
    SketchDirectives read(const Plist& plist) {
        auto path = folder_ / "directives.plist";
        plist.write(path, GetParam());
        return SketchDirectives::read(path);
    }

    std::string json(const Plist& plist) {
        return platform::json::encodeToText(read(plist), quarveltool::makeCodingContext(true));
    }

    std::filesystem::path path(const char* name) const { return folder_ / name; }

    fixture::TemporaryFolder folder_;
};

// Joins the text without escaping it, so it matches a real URL only while the path has no
// characters that need escaping; a space, for example, would be %20 in the URL.
std::string fileUrl(const std::filesystem::path& path) {
    return "file://" + path.string();
}

} // namespace

TEST_P(SketchDirectivesTest, ReadsEveryKeyOfAnArtboardsRequest) {
    auto directives = read(fixture::artboardDirectives());

    EXPECT_EQ(directives.fileURL.absoluteString(), fileUrl(path("directives.plist")));
    EXPECT_EQ(directives.documentFileURL().path(), "/Users/ada/Design/App.sketch");
    // An assertion that ends the test here, because the next line dereferences the value.
    ASSERT_TRUE(directives.documentTemporaryFileURL());
    EXPECT_EQ(directives.documentTemporaryFileURL()->absoluteString(), "file:///tmp/App%20copy.sketch");
    EXPECT_EQ(directives.sketchtoolURL().path(), "/Applications/Sketch.app/Contents/MacOS/sketchtool");
    EXPECT_EQ(directives.sketchVersion, "99.1");
    EXPECT_EQ(directives.shareIdentifier, "share-1");
    EXPECT_EQ(directives.sourceFileName, "App.sketch");
    ASSERT_NE(directives.artboards(), nullptr);
    const auto& artboards = *directives.artboards();
    EXPECT_EQ(artboards.artboardIdentifiers, (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(artboards.pageIdentifiers, (std::vector<std::string>{"P1"}));
    EXPECT_EQ(artboards.artboardNamesByIdentifier,
              (std::map<std::string, std::string>{{"A1", "Home"}, {"A2", "Settings"}}));
    EXPECT_EQ(artboards.artboardSizes, (std::vector<SketchDirectives::ArtboardSize>{{375, 812.5}}));
    EXPECT_TRUE(artboards.containsArtboard);
}

// The whole text is compared, so the order of the keys is part of what is checked. Sizes are
// written as pairs of width and height, and the second, minimal request shows that absent values
// leave no key behind rather than a null.
TEST_P(SketchDirectivesTest, WritesTheJSONForm) {
    EXPECT_EQ(json(fixture::artboardDirectives()),
              R"({"fileURL":")" + fileUrl(path("directives.plist")) +
                  R"(","documentFileURL":"file:///Users/ada/Design/App.sketch",)"
                  R"("documentTemporaryFileURL":"file:///tmp/App%20copy.sketch",)"
                  R"("sketchtoolURL":"file:///Applications/Sketch.app/Contents/MacOS/sketchtool",)"
                  R"("sketchVersion":"99.1","type":"artboards","artboardIdentifiers":["A1","A2"],)"
                  R"("pageIdentifiers":["P1"],"artboardNamesByIdentifier":{"A1":"Home","A2":"Settings"},)"
                  R"("artboardSizes":[[375,812.5]],"containsArtboard":true,"shareIdentifier":"share-1",)"
                  R"("sourceFileName":"App.sketch"})");
    EXPECT_EQ(json(fixture::minimalDirectives("textStyles")),
              R"({"fileURL":")" + fileUrl(path("directives.plist")) +
                  R"(","documentFileURL":"file:///Users/ada/Design/App.sketch",)"
                  R"("sketchtoolURL":"file:///Applications/Sketch.app/Contents/MacOS/sketchtool",)"
                  R"("sketchVersion":"100","type":"textStyles"})");
}

TEST_P(SketchDirectivesTest, LeavesOutTheOptionalArtboardKeysThatAreMissing) {
    auto plist = fixture::artboardDirectives().without("pageIds").without("artboardNames").without("artboardSizes");
    auto text = json(plist);
    // The two keys stand side by side in the searched text, which proves that pages, names and
    // sizes, written between them in the full form, are all gone.
    EXPECT_NE(text.find(R"("artboardIdentifiers":["A1","A2"],"containsArtboard":true)"), std::string::npos) << text;
    EXPECT_EQ(text.find("pageIdentifiers"), std::string::npos);
    EXPECT_EQ(text.find("artboardSizes"), std::string::npos);
}

// A missing type, or one that is not a text, counts as artboards. The colours row carries an
// artboardIds that is no list and a containsArtboard that is no boolean, and still reads, so those
// keys are not looked at for other kinds.
TEST_P(SketchDirectivesTest, ReadsTheKindAndLooksAtArtboardKeysOnlyForArtboards) {
    struct Case {
        const char* name;
        Plist plist;
        std::string_view kind;
    };
    const Case cases[] = {
        {"no type", fixture::artboardDirectives().without("type"), SketchDirectives::artboardsRawValue},
        {"type not a text", fixture::artboardDirectives().with("type", Plist::integer(2)),
         SketchDirectives::artboardsRawValue},
        {"colours with malformed artboard keys",
         fixture::minimalDirectives("colors")
             .with("artboardIds", Plist::text("A1"))
             .with("containsArtboard", Plist::integer(1)),
         SketchDirectives::colorsRawValue},
        {"text styles", fixture::minimalDirectives("textStyles"), SketchDirectives::textStylesRawValue},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.plist).kindRawValue(), c.kind) << c.name;
    }
}

TEST_P(SketchDirectivesTest, AcceptsVersionsFromTheMinimumOn) {
    // The value 43 itself is accepted, and versions compare as numbers: as plain text "100" would
    // sort before "43" and be refused.
    for (const char* version : {"43", "43.1", "100", "2025.1"}) {
        EXPECT_EQ(read(fixture::minimalDirectives("colors").with("version", Plist::text(version))).sketchVersion,
                  version);
    }
}

// Rows with two faults fix the order of the checks: the path comes before the sketchtool, the
// sketchtool before the version, and the version before the type. Moving a check in the reader
// changes which failure the caller sees. A bad containsArtboard is reported as an incompatible
// version, not as invalid data.
TEST_P(SketchDirectivesTest, FailsWithTheErrorOfTheFirstKeyThatFails) {
    struct Case {
        const char* name;
        Plist plist;
        Failure failure;
    };
    // The rows all start from this one request, so with and without must return changed copies and
    // leave it as it is.
    auto artboards = fixture::artboardDirectives();
    const Case cases[] = {
        {"no path", artboards.without("path"), Failure::invalidData},
        {"path not a text", artboards.with("path", Plist::integer(1)), Failure::invalidData},
        {"neither path nor sketchtool", artboards.without("path").without("sketchtoolPath"), Failure::invalidData},
        {"no sketchtool", artboards.without("sketchtoolPath"), Failure::locateSketchToolFailed},
        {"no sketchtool nor version", artboards.without("sketchtoolPath").without("version"),
         Failure::locateSketchToolFailed},
        {"no version", artboards.without("version"), Failure::incompatibleVersion},
        {"version below 43", artboards.with("version", Plist::text("42.9")), Failure::incompatibleVersion},
        {"version 9.1", artboards.with("version", Plist::text("9.1")), Failure::incompatibleVersion},
        {"version as a number", artboards.with("version", Plist::integer(100)), Failure::incompatibleVersion},
        {"old version and unknown type", artboards.with("version", Plist::text("42")).with("type", Plist::text("x")),
         Failure::incompatibleVersion},
        {"unknown type", artboards.with("type", Plist::text("images")), Failure::invalidData},
        {"no artboard identifiers", artboards.without("artboardIds"), Failure::invalidData},
        {"an artboard identifier that is a number",
         artboards.with("artboardIds", Plist::array({Plist::text("A1"), Plist::integer(2)})), Failure::invalidData},
        {"no containsArtboard", artboards.without("containsArtboard"), Failure::incompatibleVersion},
        {"containsArtboard as a number", artboards.with("containsArtboard", Plist::integer(1)),
         Failure::incompatibleVersion},
        {"a list at the top", Plist::array({artboards}), Failure::invalidData},
    };
    for (const auto& c : cases) {
        try {
            read(c.plist);
            // This records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << c.name << ": read without failing";
        } catch (const SketchDirectives::Error& error) {
            EXPECT_EQ(error.failure(), c.failure) << c.name;
        }
    }
}

TEST_P(SketchDirectivesTest, TreatsMalformedOptionalValuesAsMissing) {
    // One wrong element spoils its whole collection: pageIds holds a valid "P1" beside a boolean,
    // yet no page identifiers remain. The same wrong element in artboardIds, which is required,
    // makes the read fail instead.
    auto directives = read(fixture::artboardDirectives()
                               .with("pageIds", Plist::array({Plist::text("P1"), Plist::boolean(true)}))
                               .with("artboardNames", Plist::dictionary({{"A1", Plist::integer(1)}}))
                               .with("temporaryPath", Plist::integer(3))
                               .with("shareId", Plist::array({})));
    EXPECT_FALSE(directives.artboards()->pageIdentifiers);
    EXPECT_FALSE(directives.artboards()->artboardNamesByIdentifier);
    EXPECT_FALSE(directives.documentTemporaryFileURL());
    EXPECT_FALSE(directives.shareIdentifier);
}

TEST_P(SketchDirectivesTest, CollectsTheSizesThatHaveBothNumbers) {
    using Sizes = std::optional<std::vector<SketchDirectives::ArtboardSize>>;
    struct Case {
        const char* name;
        Plist sizes;
        Sizes expected;
    };
    // Takes Plist values rather than numbers so that a row can pass a text as the width.
    auto size = [](Plist width, Plist height) { return Plist::dictionary({{"width", width}, {"height", height}}); };
    // Two kinds of bad entry are treated differently. In the first row one dictionary has no
    // height and another has a text as width; both are skipped and 375 by 812 remains. An entry
    // that is no dictionary discards the whole list, even though the entry before it is good.
    const Case cases[] = {
        {"entries lacking a number are skipped",
         Plist::array({Plist::dictionary({{"width", Plist::integer(375)}}),
                       size(Plist::integer(375), Plist::integer(812)), size(Plist::text("1"), Plist::integer(2))}),
         Sizes{{{375, 812}}}},
        {"an empty list", Plist::array({}), Sizes{std::vector<SketchDirectives::ArtboardSize>{}}},
        {"a negative integer", Plist::array({size(Plist::integer(-5), Plist::real(0.5))}), Sizes{{{-5, 0.5}}}},
        {"an entry that is no dictionary",
         Plist::array({size(Plist::integer(1), Plist::integer(2)), Plist::integer(3)}), std::nullopt},
        {"not a list", Plist::dictionary({}), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(fixture::artboardDirectives().with("artboardSizes", c.sizes)).artboards()->artboardSizes,
                  c.expected)
            << c.name;
    }
    // An empty list stays a value of its own and is written as [], whereas a missing list leaves
    // the key out.
    EXPECT_NE(json(fixture::artboardDirectives().with("artboardSizes", Plist::array({}))).find(R"("artboardSizes":[])"),
              std::string::npos);
}

// Runs each TEST_P above once per format and ends the test's name with that of the format.
INSTANTIATE_TEST_SUITE_P(BothFormats, SketchDirectivesTest, testing::Values(PlistFormat::xml, PlistFormat::binary),
                         [](const auto& info) { return std::string(fixture::formatName(info.param)); });

TEST(SketchDirectives, FailsWithInvalidDataForAFileThatCannotBeRead) {
    fixture::TemporaryFolder folder;
    std::ofstream(folder / "text.plist") << "path = /Users/ada/App.sketch";
    std::ofstream(folder / "empty.plist");
    // Covers a file that does not exist, text that is no property list, a file of no bytes, and a
    // folder in place of a file.
    for (const auto& path : {folder / "missing.plist", folder / "text.plist", folder / "empty.plist", folder.path()}) {
        try {
            SketchDirectives::read(path);
            ADD_FAILURE() << path << ": read without failing";
        } catch (const SketchDirectives::Error& error) {
            EXPECT_EQ(error.failure(), Failure::invalidData) << path;
            EXPECT_EQ(error.description(), "invalidData");
        }
    }
}

TEST(SketchDirectives, TakesRelativePathsFromTheCurrentFolder) {
    fixture::TemporaryFolder folder;
    fixture::minimalDirectives("colors")
        .with("path", Plist::text("Design/App.sketch"))
        .write(folder / "d.plist", PlistFormat::xml);
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    auto directives = SketchDirectives::read("d.plist");
    // The current folder belongs to the whole process, so it is put back before the checks. The
    // URLs are asked for after that, which means that relative paths must have been resolved
    // against the folder in force during the read.
    std::filesystem::current_path(previous);

    // The current folder is reported with symbolic links resolved, so the expected paths need the
    // same treatment where the temporary folder is reached through a link.
    auto current = std::filesystem::canonical(folder.path());
    EXPECT_EQ(directives.fileURL.path(), (current / "d.plist").string());
    EXPECT_EQ(directives.documentFileURL().path(), (current / "Design/App.sketch").string());
}

// A path that names no place fails only where it is used, naming its entry, and as a FileError naming the path: the
// file reads, and its other paths serve.
TEST(SketchDirectives, APathThatNamesNoPlaceFailsWhereItIsUsedNamingItsEntry) {
    fixture::TemporaryFolder folder;
    std::ofstream(folder / "afile") << "a file, not a folder";
    struct Use {
        std::string key;
        std::function<void(const SketchDirectives&)> use;
    };
    const Use uses[] = {
        {"path", [](const SketchDirectives& directives) { directives.documentFileURL(); }},
        {"temporaryPath", [](const SketchDirectives& directives) { directives.documentTemporaryFileURL(); }},
        {"sketchtoolPath", [](const SketchDirectives& directives) { directives.sketchtoolURL(); }},
    };
    // Besides the empty text there are two paths that would look fine if ".." were cancelled
    // against the name before it. They must fail, because afile is not a folder and missing does
    // not exist, so neither can be stepped through.
    const std::pair<std::string, std::string> cases[] = {
        {"path", ""},
        {"temporaryPath", ""},
        {"sketchtoolPath", ""},
        {"path", (folder / "afile/../App.sketch").string()},
        {"sketchtoolPath", (folder / "missing/../sketchtool").string()},
    };
    for (const auto& [key, path] : cases) {
        SCOPED_TRACE(key + " = " + path);
        // The temporary path is set first and the tested key last, so all three entries exist and
        // the case's value wins, even where the key is temporaryPath itself.
        fixture::minimalDirectives("colors")
            .with("temporaryPath", Plist::text("/tmp/App copy.sketch"))
            .with(key, Plist::text(path))
            .write(folder / "d.plist", PlistFormat::binary);
        auto directives = SketchDirectives::read(folder / "d.plist");
        for (const auto& use : uses) {
            // The two entries that are not under test must keep working beside the broken one.
            if (use.key != key) {
                EXPECT_NO_THROW(use.use(directives)) << use.key;
                continue;
            }
            try {
                use.use(directives);
                ADD_FAILURE() << "used without failing";
            } catch (const SketchDirectives::PathError& error) {
                EXPECT_EQ(error.key(), key);
                EXPECT_EQ(error.code(), static_cast<long long>(platform::FileError::Code::noSuchFile));
                // The error carries the path as the file gave it, with its ".." still in place.
                EXPECT_EQ(error.path(), path);
            }
        }
    }
}

namespace {

using Lists = std::vector<std::pair<std::string, std::vector<std::string>>>;

// A binary directives file written out by hand, since its texts may hold NUL characters: the top dictionary's texts
// and lists of texts, with one-byte references and two-byte offsets.
std::string binaryDirectives(const std::vector<std::pair<std::string, std::string>>& texts, const Lists& lists) {
    std::vector<std::string> objects;
    // Stores an object and returns its index as a single byte, the form in which lists and
    // dictionaries refer to it. Members therefore have to be added before the object that holds
    // them, and there is room for at most 256 objects.
    auto add = [&objects](std::string object) {
        objects.push_back(std::move(object));
        return static_cast<char>(objects.size() - 1);
    };
    auto text = [](const std::string& characters) {
        // A short text has its length in the low half of the marker byte: "path" has four
        // characters and starts with 0x54. From 15 on, that half is filled with ones and the
        // length follows as a one-byte integer, so "containsArtboard", with 16, starts with 5F 10
        // 10. This form reaches up to 255 characters.
        if (characters.size() < 15) {
            return static_cast<char>(0x50 | characters.size()) + characters;
        }
        return std::string("\x5F\x10") + static_cast<char>(characters.size()) + characters;
    };
    std::string keys;
    std::string values;
    for (const auto& [key, value] : texts) {
        keys += add(text(key));
        values += add(text(value));
    }
    for (const auto& [key, list] : lists) {
        std::string elements;
        for (const auto& element : list) {
            elements += add(text(element));
        }
        keys += add(text(key));
        // The count shares a byte with the marker, so a list may have at most 14 elements here.
        values += add(static_cast<char>(0xA0 | list.size()) + elements);
    }
    // Added to each file, since a request for artboards does not read without it. The byte 0x09
    // stands for true.
    keys += add(text("containsArtboard"));
    values += add(std::string(1, '\x09'));
    // Each key reference is one byte, so the length of keys is the number of entries: seven give
    // 0xD7. All key references come first, then the values in the same order. With no long form
    // for the count, 14 entries are the limit.
    auto top = add(static_cast<char>(0xD0 | (keys.size())) + keys + values);
    std::string bytes = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        // The offset is taken before the object is appended and counts from the start of the file,
        // high byte first. The first object follows the eight header bytes, so its entry is 00 08.
        offsets += static_cast<char>(bytes.size() >> 8);
        offsets += static_cast<char>(bytes.size() & 0xFF);
        bytes += object;
    }
    auto tableOffset = bytes.size();
    bytes += offsets;
    // The last 32 bytes tell a reader how to find the rest: two-byte offsets, one-byte references,
    // then the number of objects, the index of the top dictionary and the place of the offset
    // table, each as eight bytes with the high byte first.
    bytes += std::string(6, '\0') + '\x02' + '\x01';
    bytes += std::string(7, '\0') + static_cast<char>(objects.size());
    bytes += std::string(7, '\0') + top;
    bytes += std::string(6, '\0') + static_cast<char>(tableOffset >> 8) + static_cast<char>(tableOffset & 0xFF);
    return bytes;
}

} // namespace

TEST(SketchDirectives, RefusesANulCharacterInAnIdentifierOrAPathAndReadsItEverywhereElse) {
    // The length is spelled out because a string made from the bare literal would end at its
    // leading NUL and be empty.
    const std::string nul("\0../../x", 8);
    // The type is artboards so that the two identifier lists are read at all.
    const std::vector<std::pair<std::string, std::string>> base{
        {"path", "/d/App.sketch"}, {"sketchtoolPath", "/bin/sketchtool"}, {"version", "100"}, {"type", "artboards"}};
    struct Case {
        std::string key;
        bool inList;
        bool isRefused;
    };
    const Case cases[] = {
        {"path", false, true},
        {"temporaryPath", false, true},
        {"sketchtoolPath", false, true},
        {"shareId", false, true},
        {"artboardIds", true, true},
        {"pageIds", true, true},
        {"sourceFileName", false, false},
    };
    fixture::TemporaryFolder folder;
    auto path = folder / "directives.plist";
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.key);
        auto texts = base;
        Lists lists{{"artboardIds", {"A1"}}, {"pageIds", {"P1"}}};
        if (testCase.inList) {
            auto& list = testCase.key == "artboardIds" ? lists[0].second : lists[1].second;
            // The bad text goes behind a good one, so a check of the first element alone would not
            // be enough.
            list.push_back("A2" + nul);
        } else {
            // Takes out the base entry of the same name, if there is one, so that the dictionary
            // does not hold the key twice.
            std::erase_if(texts, [&](const auto& member) { return member.first == testCase.key; });
            texts.push_back({testCase.key, "/d/A" + nul});
        }
        std::ofstream(path, std::ios::binary) << binaryDirectives(texts, lists);
        if (!testCase.isRefused) {
            // The source file name must come back in full, including the characters after the NUL.
            EXPECT_EQ(SketchDirectives::read(path).sourceFileName, "/d/A" + nul);
            continue;
        }
        try {
            SketchDirectives::read(path);
            ADD_FAILURE() << "not refused";
        } catch (const SketchDirectives::Error& error) {
            EXPECT_EQ(error.failure(), Failure::invalidData);
            // The description names the entry at fault, so the refusal has to come from the tested
            // key and not from another one.
            EXPECT_EQ(error.description(),
                      "invalidData: The value of \u201C" + testCase.key + "\u201D holds a NUL character.");
        }
    }
}
