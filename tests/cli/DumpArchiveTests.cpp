// What dump's one reading of a document guards, each through a run of the tool: what it copies for unzip and what
// that costs, the files it refuses before copying them, the private file that must have no name, the folder unzip
// writes in, the archives ordinary writers make, and what the user who ran it can do with what it unpacks.

#include "cli/DumpCommandFixture.hpp"
#include "cli/ProcessLimit.hpp"

#include "QuarvelTool/ArchiveForge.hpp"
#include "QuarvelTool/Extensions/ArchiveReading.hpp"
#include "QuarvelTool/RefusedArchives.hpp"
#include "QuarvelTool/ScopedEnvironment.hpp"
#include "Support/ProcHidden.hpp"
#include "Support/SanitizedBuild.hpp"
#include "Support/SmallFolder.hpp"
#include "Support/Unprivileged.hpp"

#include "Platform/FileDescriptor.hpp"
#include "Platform/QuietRemoval.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace dumptest;
using quarveltool::DocumentArchiveRule;

using fixture::mebibyte;

// Writes the archive with its long runs of zeros as holes, so that its file costs no disk.
void writeSparse(const fixture::ForgedArchive& archive, const fs::path& path) {
    platform::FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(file.isOpen()) << path;
    constexpr std::size_t block = 4096;
    const auto& bytes = archive.bytes;
    for (std::size_t offset = 0; offset < bytes.size(); offset += block) {
        auto piece = std::string_view(bytes).substr(offset, block);
        if (piece.find_first_not_of('\0') != std::string_view::npos) {
            ASSERT_EQ(::pwrite(file.get(), piece.data(), piece.size(), static_cast<off_t>(offset)),
                      static_cast<ssize_t>(piece.size()));
        }
    }
    ASSERT_EQ(::ftruncate(file.get(), static_cast<off_t>(bytes.size())), 0);
}

// A document of the small document's members and so many mebibytes of bitmaps beside them.
fixture::ForgedArchive documentWithBitmaps(std::uint64_t bitmapMebibytes, std::uint64_t documentMebibytes = 0) {
    auto members = fixture::smallDocumentMembers();
    if (documentMebibytes > 0) {
        members[0] = fixture::storedZerosMember("document.json", documentMebibytes);
    }
    members.push_back(fixture::storedZerosMember("images/bitmap.png", bitmapMebibytes));
    return fixture::ArchiveForge(std::move(members)).forge();
}

// The directives of a document, for Sketch 52, which unpacks it without detaching anything.
void writeDirectives(const fs::path& path, const fs::path& document) {
    directivesFor(document, "52").write(path, fixture::PlistFormat::binary);
}

// Dumps the document into the temporary folder, in a process of the test program's own; what it printed.
Envelope dumpIn(const fs::path& folder, const fs::path& document, const fs::path& temporaryFolder) {
    auto directives = folder / "directives.plist";
    writeDirectives(directives, document);
    return readEnvelope(
        runTool({"dump", temporaryFolder.string(), directives.string(), "--use-symbol-instance-names", "false"}));
}

bool expectTrue(bool condition, const std::string& what) {
    if (!condition) {
        std::cerr << what << "\n";
    }
    return condition;
}

class DumpArchive : public DumpCommand {
protected:
    // The run's failure with the kind fileManager and the description, nothing left in the temporary folder.
    void expectRefusal(const Envelope& envelope, const std::string& description) {
        ASSERT_NO_FATAL_FAILURE(expectFailure(envelope, "fileManager", description));
        EXPECT_TRUE(fs::is_empty(temporaryDirectory));
    }

    void expectRuleBroken(const Envelope& envelope, DocumentArchiveRule rule) {
        ASSERT_NO_FATAL_FAILURE(expectRefusal(envelope, damagedArchiveRefusal()));
        ASSERT_EQ(envelope.logs.size(), 2u);
        EXPECT_TRUE(envelope.logs[0].starts_with(ruleRecord(rule))) << envelope.logs[0];
    }
};

// unzip runs in the folder it unpacks into, so that the paths it builds hold the members' names alone: were it given
// the folder's path, a temporary folder whose path nears the longest a path may be would have it cut the names.
TEST_F(DumpArchive, WritesTheNamesWholeWhateverThePathOfTheTemporaryFolder) {
    constexpr std::size_t pathLength = 4'040;
    auto nested = folder / "nested";
    auto deep = nested;
    while (deep.string().size() + 1 + 255 < pathLength) {
        deep /= std::string(255, 'f');
    }
    deep /= std::string(pathLength - deep.string().size() - 1, 't');
    ASSERT_EQ(deep.string().size(), pathLength);
    fs::create_directories(deep);
    temporaryDirectory = deep;
    auto envelope = dump(directives("52"));
    ASSERT_TRUE(envelope.success) << (envelope.logs.empty() ? "" : envelope.logs.back());
    platform::FileDescriptor unpacked(::open(envelope.body.at("unzipPath").c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(unpacked.isOpen());
    for (const auto& member : unpackedMembers) {
        struct stat status {};
        EXPECT_EQ(::fstatat(unpacked.get(), member.c_str(), &status, AT_SYMLINK_NOFOLLOW), 0) << member;
        EXPECT_TRUE(S_ISREG(status.st_mode)) << member;
    }
    platform::fs::removeItemQuietly(nested);
}

// A member of no mode made on any system whose members unzip gives a mode, with an ASi Unix field that would give it
// one, a link's: unzip would make it a link.
TEST_F(DumpArchive, RefusesAModeAnExtraFieldWouldGiveOnEverySystemUnzipGivesModesFor) {
    for (std::uint16_t host : {2, 3, 5, 12, 13, 16, 17, 18, 30}) {
        SCOPED_TRACE("made on system " + std::to_string(host));
        fixture::smallDocumentWithFirstMember([host](fixture::ForgedMember& member) {
            member.versionMadeBy = static_cast<std::uint16_t>(host << 8 | 30);
            member.externalAttributes = 0;
            member.centralExtra = fixture::asiUnixField(0120777, "/etc/passwd");
        }).write(document);
        fs::remove_all(temporaryDirectory);
        expectRuleBroken(dump(directives("52")), DocumentArchiveRule::typeInExtraField);
    }
}

// A page named beyond ASCII, made on each system whose names unzip reads in the DOS code page, and on those beside them
// whose names it keeps as they stand: the first are refused, the others unpacked under their bytes.
TEST_F(DumpArchive, RefusesANameUnzipWouldReadInTheDOSCodePageOnEverySystemItReadsSo) {
    struct Case {
        const char* system;
        std::uint16_t madeBy;
        std::uint32_t attributes;
        bool readsDosCodePage;
    };
    const Case cases[] = {
        {"MS-DOS", 0x0014, 0x20, true},
        {"OS/2", 0x0614, 0x20, true},
        {"NTFS by version 5.0", 0x0B32, 0x20, true},
        {"NTFS by version 2.0", 0x0B14, 0x20, false},
        {"PKZIP for Unix on MS-DOS, with Unix attributes", 0x0019, fixture::regularFileMode << 16, false},
        {"Unix", 0x031E, fixture::regularFileMode << 16, false},
    };
    const std::string page = "pages/\xd5.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        fixture::smallDocument([&](fixture::ArchiveForge& forge) {
            auto member = fixture::forgedFile(page, "{}", fixture::storedMethod);
            member.versionMadeBy = c.madeBy;
            member.externalAttributes = c.attributes;
            forge.members.push_back(member);
        }).write(document);
        fs::remove_all(temporaryDirectory);
        auto envelope = dump(directives("52"));
        if (c.readsDosCodePage) {
            expectRuleBroken(envelope, DocumentArchiveRule::nameEncoding);
            continue;
        }
        ASSERT_TRUE(envelope.success) << (envelope.logs.empty() ? "" : envelope.logs.front());
        EXPECT_EQ(filesBelow(envelope.body.at("unzipPath")),
                  (std::vector<std::string>{"document.json", "pages/P1.json", page}));
    }
}

// A data descriptor of any of its lengths followed by stray bytes before the next record, which unzip would pass
// over unread.
TEST_F(DumpArchive, RefusesStrayBytesAfterADataDescriptor) {
    struct Case {
        fixture::DataDescriptor descriptor;
        std::size_t strayBytes;
    };
    for (const auto& c : {Case{fixture::DataDescriptor::bytes20, 8}, Case{fixture::DataDescriptor::bytes12, 8},
                          Case{fixture::DataDescriptor::bytes24, 4}, Case{fixture::DataDescriptor::bytes16, 1}}) {
        SCOPED_TRACE(std::to_string(fixture::lengthOf(c.descriptor)) + " bytes and " + std::to_string(c.strayBytes));
        fixture::smallDocumentWithFirstMember([&c](fixture::ForgedMember& member) {
            member.descriptor = c.descriptor;
            member.gapAfter = std::string(c.strayBytes, 'x');
        }).write(document);
        fs::remove_all(temporaryDirectory);
        expectRuleBroken(dump(directives("52")), DocumentArchiveRule::dataDescriptor);
    }
}

// What ordinary zip writers make where unzip writes exactly what the check counted: the compression options in one
// header alone, a data descriptor that only the local header announces, and names beyond ASCII, which unzip would
// spell otherwise, outside what dump extracts.
TEST_F(DumpArchive, PassesTheArchivesOrdinaryWritersMake) {
    // Every member made on MS-DOS, with the attributes of an archived file, beside a bitmap of that name.
    auto withBitmapNamed = [](std::string name, std::uint16_t flags) {
        return [name, flags] {
            return fixture::smallDocument([&](fixture::ArchiveForge& forge) {
                forge.members.push_back(fixture::forgedFile(name, "png", fixture::storedMethod));
                for (auto& member : forge.members) {
                    member.versionMadeBy = fixture::madeOnMSDOS;
                    member.flags = flags;
                    member.externalAttributes = 0x20;
                }
            });
        };
    };
    struct Case {
        const char* writer;
        std::function<fixture::ForgedArchive()> forge;
    };
    const Case cases[] = {
        {"the compression options in the directory entry alone, as Archive::Zip sets them",
         [] { return fixture::smallDocument().set("central[0].flags", 4).set("central[1].flags", 2); }},
        {"the compression options in the local header alone",
         [] { return fixture::smallDocument().set("local[0].flags", 6); }},
        {"a data descriptor that the local header alone announces, as a streaming writer leaves it",
         [] {
             auto archive = fixture::smallDocumentWithFirstMember(
                 [](fixture::ForgedMember& member) { member.descriptor = fixture::DataDescriptor::bytes16; });
             for (const char* field : {"crc", "compressedSize", "size"}) {
                 archive.set("central[0]." + std::string(field), archive.get("descriptor[0]." + std::string(field)));
             }
             return archive.set("central[0].flags", 0);
         }},
        {"members made on MS-DOS, marked as UTF-8, without extra fields, as jar and Go write them, a bitmap among them "
         "named beyond ASCII",
         withBitmapNamed("images/caf\xc3\xa9.png", fixture::utf8NameFlag)},
        {"members made on MS-DOS, a preview among them named beyond ASCII in the DOS code page",
         withBitmapNamed("previews/\x82t\x82.png", 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        fs::remove_all(temporaryDirectory);
        c.forge().write(document);
        auto envelope = dump(directives("52"));
        ASSERT_TRUE(envelope.success) << (envelope.logs.empty() ? "" : envelope.logs.front());
        fs::path unzipPath = envelope.body.at("unzipPath");
        EXPECT_EQ(filesBelow(unzipPath), (std::vector<std::string>{"document.json", "pages/P1.json"}));
        EXPECT_EQ(platform::fs::readFile(unzipPath / "document.json"), fixture::smallDocumentMembers()[0].content);
    }
}

// The end region: the last bytes of a file, which the check reads the end records from and copies whole.
constexpr std::size_t endRegionSize = std::size_t{128} << 10;

// The JSON of a document or a page, some kilobytes of it, its bytes its own, so that unzip writing a byte it read from
// a hole of the copy shows.
std::string layersOf(const std::string& kind, const std::string& identifier) {
    std::string json = R"({"_class":")" + kind + R"(","do_objectID":")" + identifier + R"(","layers":[)";
    for (int layer = 0; layer < 60; ++layer) {
        json += (layer == 0 ? "" : ",") + std::string(R"({"_class":"rectangle","name":")") + identifier + " " +
                std::to_string(layer * 7919 % 1000) + R"("})";
    }
    return json + "]}";
}

fixture::ForgedMember documentJSON(std::uint16_t method = fixture::deflatedMethod) {
    return fixture::forgedFile("document.json", layersOf("document", "D1"), method);
}

fixture::ForgedMember page(const std::string& name, std::uint16_t method = fixture::deflatedMethod) {
    return fixture::forgedFile(name, layersOf("page", name), method);
}

fixture::ForgedMember bitmap(const std::string& name) {
    return fixture::forgedFile(name, "\x89PNG\r\n\x1a\n" + std::string(300, '\x5a'), fixture::storedMethod);
}

fixture::ForgedMember followedBy(fixture::ForgedMember member, fixture::DataDescriptor descriptor, bool zip64 = false) {
    member.descriptor = descriptor;
    member.zip64 = zip64;
    return member;
}

// Where the check's first read of the members ends. It reads every member, those dump does not extract too, in order
// from the file's start, and a buffer's worth at its first read, so that this is where that read ends whatever members
// lie there; a kept range that starts or ends a byte beside it is copied in part at one read and in part at the
// next.
constexpr std::size_t firstReadEnd = quarveltool::archive::SequentialReader::bufferSize;

// A record that a layout starts at an offset, the records before it ending there.
struct PlacedRecord {
    const char* record;
    std::size_t offset;
};

// An archive whose members dump extracts lie far before its end region, a bitmap of 1 MiB after them: unzip reads
// their records from the copy where the check copied them, and from nowhere else.
struct FarLayout {
    const char* name;
    // The members in the order of the file; those under images/ are bitmaps, which dump does not extract.
    std::function<std::vector<fixture::ForgedMember>()> members;
    // Where the directory too reaches back before the end region, its first entry there.
    bool directoryReachesBack = false;
    // What the archive has beside its members: end records, a comment.
    std::function<void(fixture::ArchiveForge&)> records = nullptr;
    // A field written over once the archive is forged.
    std::function<void(fixture::ForgedArchive&)> change = nullptr;
    // A record started at its offset by the length of the first member, a bitmap.
    std::optional<PlacedRecord> placed = std::nullopt;
};

std::vector<FarLayout> farLayouts() {
    using fixture::DataDescriptor;
    return {
        {"StoredWithoutDescriptors",
         [] {
             return std::vector{documentJSON(fixture::storedMethod), page("pages/P1.json", fixture::storedMethod),
                                bitmap("images/icon.png")};
         }},
        {"DeflatedWithDescriptorsOfSignatureAndAComment",
         [] {
             return std::vector{followedBy(documentJSON(), DataDescriptor::bytes16),
                                followedBy(page("pages/P1.json"), DataDescriptor::bytes16), bitmap("images/icon.png")};
         },
         false, [](fixture::ArchiveForge& forge) { forge.comment = "Written by a streaming writer"; }},
        {"DescriptorsWithoutSignature",
         [] {
             return std::vector{followedBy(documentJSON(), DataDescriptor::bytes12), bitmap("images/icon.png"),
                                followedBy(page("pages/P1.json", fixture::storedMethod), DataDescriptor::bytes12)};
         }},
        {"Zip64WithDescriptorsOfLongSizes",
         [] {
             return std::vector{followedBy(documentJSON(), DataDescriptor::bytes24, true),
                                followedBy(page("pages/P1.json"), DataDescriptor::bytes20, true)};
         },
         false, [](fixture::ArchiveForge& forge) { forge.zip64End = true; }},
        {"DescriptorThatTheLocalHeaderAloneAnnounces",
         [] { return std::vector{followedBy(documentJSON(), DataDescriptor::bytes16), page("pages/P1.json")}; },
         false, nullptr, [](fixture::ForgedArchive& archive) { archive.set("central[0].flags", 0); }},
        {"PagesInFoldersOfPages",
         [] {
             return std::vector{page("pages/a/b.json"), documentJSON(), bitmap("images/a.png"),
                                followedBy(page("pages/P1.json", fixture::storedMethod), DataDescriptor::bytes16),
                                page("pages/a/c/d.json", fixture::storedMethod)};
         }},
        {"DocumentAfterABitmapOfAMebibyte",
         [] {
             return std::vector{fixture::storedZerosMember("images/backdrop.png", 1), documentJSON(),
                                followedBy(page("pages/P1.json"), DataDescriptor::bytes12)};
         }},
        // The directory of an archive of many bitmaps.
        {"DirectoryOfThousandsOfBitmaps",
         [] {
             std::vector members{documentJSON(), page("pages/P1.json", fixture::storedMethod)};
             for (int index = 0; index < 3'000; ++index) {
                 members.push_back(bitmap("images/" + std::to_string(1'000'000 + index) + ".png"));
             }
             return members;
         },
         true},
        // The record of document.json ends one byte into the check's second read, where the bitmap after it starts;
        // stored, it ends in a byte that is no zero, its closing brace.
        {"RecordEndingOneBytePastTheFirstRead",
         [] {
             return std::vector{bitmap("images/filler.png"), documentJSON(fixture::storedMethod),
                                bitmap("images/icon.png"), page("pages/P1.json")};
         },
         false, nullptr, nullptr, PlacedRecord{"local[2]", firstReadEnd + 1}},
        // The local header of document.json starts, right after a bitmap, one byte before the first read ends.
        {"RecordStartingOneByteBeforeTheFirstReadEnds",
         [] {
             return std::vector{bitmap("images/filler.png"), documentJSON(), page("pages/P1.json")};
         },
         false, nullptr, nullptr, PlacedRecord{"local[1]", firstReadEnd - 1}},
    };
}

// Lengthens the first member, a bitmap, by as many bytes as start the record at its offset.
void place(std::vector<fixture::ForgedMember>& members, const PlacedRecord& placed) {
    auto offset = fixture::ArchiveForge(members).forge().offsetOf(placed.record);
    ASSERT_LE(offset, placed.offset) << placed.record;
    members.front().content.append(placed.offset - offset, '\x5a');
}

void PrintTo(const FarLayout& layout, std::ostream* out) {
    *out << layout.name;
}

bool isBitmap(const fixture::ForgedMember& member) {
    return member.name.starts_with("images/");
}

// The copy unzip read holds, as the archive does, each member that dump extracts from its local header to the next
// record (its data and descriptor among them), the directory and the end region, and zeros everywhere else: a bitmap
// before the end region is a hole.
void expectCopiedAlone(const std::string& copy, const fixture::ForgedArchive& archive,
                       const std::vector<fixture::ForgedMember>& members, std::size_t endRegionStart) {
    ASSERT_EQ(copy.size(), archive.bytes.size());
    std::string expected(archive.bytes.size(), '\0');
    auto keep = [&](std::size_t start, std::size_t end) {
        std::copy(archive.bytes.begin() + static_cast<std::ptrdiff_t>(start),
                  archive.bytes.begin() + static_cast<std::ptrdiff_t>(end),
                  expected.begin() + static_cast<std::ptrdiff_t>(start));
    };
    const auto directoryStart = archive.offsetOf("central[0]");
    for (std::size_t index = 0; index < members.size(); ++index) {
        if (!isBitmap(members[index])) {
            auto next = index + 1 < members.size() ? archive.offsetOf("local[" + std::to_string(index + 1) + "]")
                                                    : directoryStart;
            keep(archive.offsetOf("local[" + std::to_string(index) + "]"), next);
        }
    }
    keep(std::min(directoryStart, endRegionStart), archive.bytes.size());
    for (std::size_t offset = 0; offset < copy.size(); ++offset) {
        if (copy[offset] != expected[offset]) {
            ADD_FAILURE() << "The copy differs first at byte " << offset << ", "
                          << (expected[offset] == '\0' ? "which is no part unzip reads" : "which unzip reads");
            return;
        }
    }
}

class DumpArchiveFarBeforeTheEndRegion : public DumpArchive, public ::testing::WithParamInterface<FarLayout> {};

// Each member dump extracts, each in its own form of records, lies before the end region, and unzip writes its bytes;
// the copy it read holds those records, the directory and the end region, and nothing else.
TEST_P(DumpArchiveFarBeforeTheEndRegion, UnpacksEveryMemberItExtractsByteForByte) {
    const auto& layout = GetParam();
    auto members = layout.members();
    if (layout.placed) {
        ASSERT_NO_FATAL_FAILURE(place(members, *layout.placed));
    }
    members.push_back(fixture::storedZerosMember("images/bitmap.png", 1));
    fixture::ArchiveForge forge(members);
    if (layout.records) {
        layout.records(forge);
    }
    auto archive = forge.forge();
    if (layout.change) {
        layout.change(archive);
    }
    // The bytes either side of a placed record's start are no zeros, so that a hole where either is kept shows.
    if (layout.placed) {
        auto offset = layout.placed->offset;
        ASSERT_EQ(archive.offsetOf(layout.placed->record), offset);
        ASSERT_EQ(archive.bytes.substr(offset - 1, 2).find('\0'), std::string::npos);
    }
    const auto endRegionStart = archive.bytes.size() - endRegionSize;
    std::map<std::string, std::string> extracted;
    for (std::size_t index = 0; index < members.size(); ++index) {
        if (!isBitmap(members[index])) {
            extracted[members[index].name] = members[index].content;
            ASSERT_LE(archive.offsetOf("gap[" + std::to_string(index) + "]"), endRegionStart) << members[index].name;
        }
    }
    if (layout.directoryReachesBack) {
        ASSERT_LE(archive.offsetOf("central[1]"), endRegionStart);
    }
    ASSERT_NO_FATAL_FAILURE(writeSparse(archive, document));

    // The stand-in that saves the copy is no sanitized library, and has no place in a sanitized tool.
    auto savedCopy = folder / "copy.zip";
    if (!fixture::isSanitizedBuild) {
        toolEnvironment.set("LD_PRELOAD", UNZIP_COPY_SAVED_LIBRARY);
        toolEnvironment.set("QUARVEL_TEST_SAVED_COPY", savedCopy.string());
    }
    auto envelope = dump(directives("52"));
    ASSERT_TRUE(envelope.success) << (envelope.logs.empty() ? "" : envelope.logs.back());
    fs::path unzipPath = envelope.body.at("unzipPath");
    std::map<std::string, std::string> unpacked;
    for (const auto& file : filesBelow(unzipPath)) {
        unpacked[file] = platform::fs::readFile(unzipPath / file);
    }
    EXPECT_EQ(unpacked, extracted);
    if (!fixture::isSanitizedBuild) {
        expectCopiedAlone(platform::fs::readFile(savedCopy), archive, members, endRegionStart);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DumpArchiveFarBeforeTheEndRegion, ::testing::ValuesIn(farLayouts()),
                         [](const ::testing::TestParamInfo<FarLayout>& info) { return std::string(info.param.name); });

// A file that is no zip archive is refused having copied no more than its end region, however large: here a sparse
// file of 20 GB, under a limit on file sizes of 1 GiB that a copy of the whole file would run into.
TEST_F(DumpArchive, RefusesAFileThatIsNoArchiveBeforeCopyingIt) {
    struct Case {
        const char* kind;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"a text file", [&] { platform::fs::writeFile(document, "Notes about the design\n"); }},
        {"an empty file", [&] { platform::fs::writeFile(document, ""); }},
        {"a sparse file of 20 GB",
         [&] {
             platform::fs::writeFile(document, "");
             fs::resize_file(document, std::uint64_t{20} << 30);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        fs::remove_all(temporaryDirectory);
        c.write();
        fixture::ProcessLimit fileSizes(RLIMIT_FSIZE, std::uint64_t{1} << 30);
        auto envelope = dump(directives("52"));
        ASSERT_NO_FATAL_FAILURE(expectRefusal(envelope, noArchiveMessage(document)));
        ASSERT_EQ(envelope.logs.size(), 2u);
        EXPECT_TRUE(envelope.logs[0].starts_with(ruleRecord(DocumentArchiveRule::endRecord))) << envelope.logs[0];
    }
}

// The copy unzip reads is as large as the document, holes and all: where the limit on file sizes does not allow that,
// the run says so, naming the folder.
TEST_F(DumpArchive, SaysWhereTheLimitOnFileSizesLeavesNoRoomForTheCopy) {
    writeSparse(documentWithBitmaps(24), document);
    fixture::ProcessLimit fileSizes(RLIMIT_FSIZE, 16 * mebibyte);
    auto envelope = dump(directives("52"));
    ASSERT_NO_FATAL_FAILURE(
        expectRefusal(envelope, "The document “" + document.string() +
                                    "” is not unpacked: unzip reads it from a copy as large as the document in the "
                                    "folder “" +
                                    temporaryDirectory.string() + "”, which the limit on file sizes, " +
                                    std::to_string(16 * mebibyte) + " bytes, does not allow."));
}

// Where the file system has no unnamed files, the private file's name goes before anything is copied into it; where
// the folder will not let it go (an append-only folder), the run fails saying so, leaving the file empty.
TEST_F(DumpArchive, FailsWhereThePrivateFileWouldKeepItsName) {
    fixture::ScopedEnvironment environment;
    environment.set("LD_PRELOAD", TEMPORARY_FILES_REFUSED_LIBRARY);
    auto envelope = dump(directives("52"));
    ASSERT_TRUE(envelope.success) << (envelope.logs.empty() ? "" : envelope.logs.back());
    EXPECT_EQ(entriesOf(temporaryDirectory).size(), 1u) << "the unpacked folder alone";

    fs::remove_all(temporaryDirectory);
    fs::create_directories(temporaryDirectory);
    platform::FileDescriptor folderDescriptor(::open(temporaryDirectory.c_str(), O_RDONLY | O_DIRECTORY));
    int flags = FS_APPEND_FL;
    if (::ioctl(folderDescriptor.get(), FS_IOC_SETFLAGS, &flags) != 0) {
        GTEST_SKIP() << "The folder cannot be made append-only here: " << std::strerror(errno);
    }
    envelope = dump(directives("52"));
    int none = 0;
    ASSERT_EQ(::ioctl(folderDescriptor.get(), FS_IOC_SETFLAGS, &none), 0);
    auto left = entriesOf(temporaryDirectory);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(fs::file_size(temporaryDirectory / left.front()), 0u);
    ASSERT_NO_FATAL_FAILURE(expectFailure(envelope, "fileManager",
                                          "The document “" + document.string() + "” is not unpacked: the file “" +
                                              (temporaryDirectory / left.front()).string() +
                                              "”, which dump made empty for unzip to read a copy of it from, cannot be "
                                              "removed from its folder. Remove it once the folder allows it."));
}

// Whether the text is the start followed by the bytes of the copy, which its file system's blocks round up from what
// it holds, some but no more than the archive's size and a block: "<start><n> bytes.".
bool tellsBothFigures(const std::string& text, const std::string& start, std::uint64_t archiveSize) {
    constexpr std::string_view end = " bytes.";
    if (!text.starts_with(start) || !text.ends_with(end)) {
        return false;
    }
    auto figure = text.substr(start.size(), text.size() - start.size() - end.size());
    if (figure.empty() || figure.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    auto copied = std::stoull(figure);
    return copied > 0 && copied <= archiveSize + 4096;
}

// A document of 150 MB, nearly all of it bitmaps, unpacks into a folder of 64 MB: the copy holds what unzip reads,
// not the bitmaps. Where what unzip reads, or what it writes, does not fit, the run says so, naming the folder.
TEST(DumpArchiveSpace, CopiesWhatUnzipReadsAloneAndSaysWhereThatDoesNotFit) {
    if (auto reason = fixture::whySmallFolderCannotBeMade()) {
        GTEST_SKIP() << *reason;
    }
    fixture::expectWithMountsOwn([](const fs::path& folder) {
        auto small = folder / "small";
        fs::create_directories(small);
        fixture::SmallFolder room(small, 64 * mebibyte);
        auto bitmaps = folder / "Bitmaps.sketch";
        auto largeDocument = folder / "Large document.sketch";
        auto expanding = folder / "Expanding.sketch";
        writeSparse(documentWithBitmaps(150), bitmaps);
        writeSparse(documentWithBitmaps(1, 80), largeDocument);
        // What unzip writes counts the document and its page, not the member beside them that it does not extract.
        fixture::ArchiveForge({fixture::deflatedZerosMember("document.json", 80),
                               fixture::forgedFile("pages/P1.json", "{}", fixture::storedMethod),
                               fixture::storedZerosMember("._document.json", 8)})
            .forge()
            .write(expanding);
        auto expandingSize = fs::file_size(expanding);
        auto halfOfIt = folder / "Half of it.sketch";
        fixture::ArchiveForge({fixture::deflatedZerosMember("document.json", 40)}).forge().write(halfOfIt);
        auto passed = dumpIn(folder, bitmaps, small / "dump");
        auto refused = dumpIn(folder, largeDocument, small / "refused");
        auto unpacked = dumpIn(folder, expanding, small / "unpacked");
        // unzip, fed another archive, writes 40 MiB and fails for want of a page, with 24 MiB left where 40 were to
        // be written: a failure of its own, not one of room.
        fixture::ScopedEnvironment environment;
        environment.set("LD_PRELOAD", UNZIP_FED_ANOTHER_ARCHIVE_LIBRARY);
        environment.set("QUARVEL_TEST_UNZIP_ARCHIVE", halfOfIt.string());
        fixture::ArchiveForge({fixture::deflatedZerosMember("document.json", 40),
                               fixture::forgedFile("pages/P1.json", "{}", fixture::storedMethod)})
            .forge()
            .write(expanding);
        auto failed = dumpIn(folder, expanding, small / "failed");
        auto noRoom = [&small](const fs::path& document, const std::string& subfolder, const std::string& what) {
            return "The document “" + document.string() + "” is not unpacked: the folder “" +
                   (small / subfolder).string() + "” has no space left for " + what;
        };
        return expectTrue(passed.success, "The document of bitmaps was not unpacked") &&
               expectTrue(fs::is_empty(small / "refused") && fs::is_empty(small / "unpacked") &&
                              fs::is_empty(small / "failed"),
                          "A refused document left something") &&
               expectTrue(refused.body["description"] ==
                              noRoom(largeDocument, "refused", "the parts of it that unzip reads."),
                          refused.body["description"]) &&
               expectTrue(tellsBothFigures(unpacked.body["description"],
                                           noRoom(expanding, "unpacked",
                                                  "what unzip writes, " + std::to_string(80 * mebibyte + 2) +
                                                      " bytes, beside the copy it reads from, "),
                                           expandingSize),
                          unpacked.body["description"]) &&
               expectTrue(failed.body["description"] ==
                              "Extracting Sketch document and library documents failed with an unusual error.",
                          failed.body["description"]);
    });
}

// A member that unzip does not extract costs the copy a hole, however large, however near its name comes to what dump
// extracts: a start of "document.json" or of "pages/", either name in other case or going on past ".json", a file of
// another kind among the pages, whatever bytes the name holds that unzip would drop or change as it writes it (a
// leading "." or "/", a semicolon, a backslash, "//", "/.", a control byte). Under each name 8 MiB of stored zeros,
// beside the small document, leave a folder of 2 MiB room for the copy, and unzip unpacks the document and its page
// alone.
TEST(DumpArchiveSpace, CopiesNoMemberThatUnzipDoesNotExtract) {
    if (auto reason = fixture::whySmallFolderCannotBeMade()) {
        GTEST_SKIP() << *reason;
    }
    const std::vector<std::string> names{"p",
                                         "pa",
                                         "d",
                                         "document",
                                         "Document.json",
                                         "document.json.bak",
                                         "pages/preview.png",
                                         "pages/a.json.bak",
                                         "pages/P2.JSON",
                                         "images/p.png",
                                         ".DS_Store",
                                         "._document.json",
                                         "p;x",
                                         "d;x.png",
                                         "pages/.x.png",
                                         "p/.x",
                                         "/big",
                                         "p\\big",
                                         "pages//big.png",
                                         "\x01document.json"};
    fixture::expectWithMountsOwn([&names](const fs::path& folder) {
        auto small = folder / "small";
        fs::create_directories(small);
        fixture::SmallFolder room(small, 2 * mebibyte);
        auto document = folder / "App.sketch";
        const std::vector<std::string> unpacked{"document.json", "pages/P1.json"};
        bool passed = true;
        for (std::size_t index = 0; index < names.size(); ++index) {
            writeSparse(fixture::smallDocument([&](fixture::ArchiveForge& forge) {
                            forge.members.push_back(fixture::storedZerosMember(names[index], 8));
                        }),
                        document);
            auto envelope = dumpIn(folder, document, small / ("dump " + std::to_string(index)));
            passed = expectTrue(envelope.success, names[index] + ": " + envelope.body["description"]) &&
                     expectTrue(filesBelow(envelope.body.at("unzipPath")) == unpacked,
                                names[index] + ": unzip unpacked other files") &&
                     passed;
        }
        return passed;
    });
}

constexpr auto openToEverybody = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec;
constexpr auto readableByEverybody = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// A folder open to every user, with copies of the tool and the small document with its directives, readable by all:
// what a run of dump as a user who may not reach the build folder needs.
struct ReachableTool {
    fixture::TemporaryFolder folder;
    fs::path document = folder / "App.sketch";
    fs::path directives = folder / "directives.plist";

    ReachableTool() {
        fs::permissions(folder.path(), openToEverybody);
        cli::copyToolInto(folder.path());
        fixture::smallDocument().write(document);
        writeDirectives(directives, document);
        fs::permissions(document, readableByEverybody);
        fs::permissions(directives, readableByEverybody);
    }

    Envelope dumpInto(const fs::path& temporaryFolder) const {
        return readEnvelope(cli::runToolCopiedInto(
            folder.path(),
            {"dump", temporaryFolder.string(), directives.string(), "--use-symbol-instance-names", "false"}));
    }
};

const fs::path sampleFolder = fs::path(QUARVEL_EXAMPLES_DIR) / "sample";

// The sample's files, deflated, in the order of their names.
std::vector<fixture::ForgedMember> sampleMembers() {
    std::vector<fixture::ForgedMember> members;
    for (const auto& entry : fs::recursive_directory_iterator(sampleFolder)) {
        if (entry.is_regular_file()) {
            members.push_back(fixture::forgedFile(entry.path().lexically_relative(sampleFolder).string(),
                                                  platform::fs::readFile(entry.path())));
        }
    }
    std::ranges::sort(members, {}, &fixture::ForgedMember::name);
    return members;
}

// Whatever modes the archive gives what dump unpacks, none, the owner's writing alone, or attributes of no mode from
// a Unix system, the ordinary user who ran dump can parse it and remove it; so too where that user's mask of modes
// leaves the folders unzip makes unlisted. That user may not reach the build folder, nor the examples: the tool and
// the directives it reads are given to it in a folder of the test's own.
TEST(DumpArchiveModes, TheUserWhoRanDumpCanReadAndRemoveWhatItUnpacks) {
    auto members = sampleMembers();
    // document.json, meta.json and the two pages.
    ASSERT_EQ(members.size(), 4u);
    members[0] = fixture::withAttributes(members[0], 0100000);
    members[2] = fixture::withAttributes(members[2], 0100200);
    members[3].externalAttributes = 0;
    auto archive = fixture::ArchiveForge(members).forge();
    fixture::TemporaryFolder reachable;
    fs::permissions(reachable.path(), openToEverybody);
    cli::copyToolInto(reachable.path());
    auto artboards = reachable / "artboards.plist";
    fs::copy_file(fs::path(QUARVEL_EXAMPLES_DIR) / "directives" / "artboards.plist", artboards);
    fs::permissions(artboards, readableByEverybody);
    fixture::expectUnprivileged([&archive, &reachable, &artboards](const fs::path& folder) {
        auto document = folder / "Sample.sketch";
        archive.write(document);
        auto directives = folder / "directives.plist";
        writeDirectives(directives, document);
        fs::create_directory(folder / "dump");
        auto mask = ::umask(0477);
        auto dumped = readEnvelope(cli::runToolCopiedInto(
            reachable.path(),
            {"dump", (folder / "dump").string(), directives.string(), "--use-symbol-instance-names", "false"}));
        ::umask(mask);
        if (!dumped.success) {
            std::cerr << "dump failed: " << dumped.body["description"] << "\n";
            return false;
        }
        fs::path unpacked = dumped.body.at("unzipPath");
        std::vector<std::string> arguments{"parse", document.string(), unpacked.string(), artboards.string(),
                                           (folder / "output").string()};
        auto options = cli::ParseOptions().arguments();
        arguments.insert(arguments.end(), options.begin(), options.end());
        auto parsed = readEnvelope(cli::runToolCopiedInto(reachable.path(), arguments));
        std::error_code error;
        fs::remove_all(unpacked, error);
        return expectTrue(parsed.success, "parse failed: " + parsed.body["description"]) &&
               expectTrue(!error && !fs::exists(unpacked), "the unpacked folder could not be removed");
    });
}

// Makes the folder and mounts an empty read-only tmpfs over it, in a process whose mounts are its own; false, saying
// why, where that fails.
bool mountReadOnlyFolder(const fs::path& folder) {
    fs::create_directories(folder);
    if (::mount("none", folder.c_str(), "tmpfs", MS_RDONLY, "size=1m") != 0) {
        std::cerr << "Mounting a read-only tmpfs failed: " << std::strerror(errno) << "\n";
        return false;
    }
    return true;
}

// A temporary folder that cannot be written is named with the reason: a read-only file system, or no permission for
// the user who ran dump.
TEST(DumpArchiveFolders, SaysWhyTheTemporaryFolderCannotBeWritten) {
    if (auto reason = fixture::whySmallFolderCannotBeMade()) {
        GTEST_SKIP() << *reason;
    }
    auto cannotBeWritten = [](const fs::path& document, const fs::path& folder, const std::string& reason) {
        return "The document “" + document.string() + "” is not unpacked: the folder “" + folder.string() +
               "”, where dump copies the parts of it that unzip reads, cannot be written: " + reason;
    };
    fixture::expectWithMountsOwn([&cannotBeWritten](const fs::path& folder) {
        auto document = folder / "App.sketch";
        fixture::smallDocument().write(document);
        auto readOnly = folder / "read-only";
        if (!mountReadOnlyFolder(readOnly)) {
            return false;
        }
        auto envelope = dumpIn(folder, document, readOnly);
        return expectTrue(envelope.body["description"] ==
                              cannotBeWritten(document, readOnly, "it lies on a read-only file system."),
                          envelope.body["description"]);
    });
    ReachableTool reachable;
    fixture::expectUnprivileged([&](const fs::path&) {
        auto envelope = reachable.dumpInto(reachable.folder.path());
        return expectTrue(envelope.body["description"] ==
                              cannotBeWritten(reachable.document, reachable.folder.path(),
                                              "this user has no permission to write in it."),
                          envelope.body["description"]);
    });
}

// A user whose mask of modes takes every right still gets the missing temporary folders dump makes as folders of
// their own to enter, list and write: the mask takes rights from the group and others alone.
TEST(DumpArchiveFolders, MakesTheMissingTemporaryFoldersTheOwnersWhateverTheMask) {
    ReachableTool reachable;
    fixture::expectUnprivileged([&](const fs::path& folder) {
        auto missing = folder / "missing" / "deeper";
        auto mask = ::umask(0777);
        auto envelope = reachable.dumpInto(missing);
        ::umask(mask);
        auto isOwners = [](const fs::path& made) {
            return (fs::status(made).permissions() & fs::perms::owner_all) == fs::perms::owner_all;
        };
        return expectTrue(envelope.success, "dump failed: " + envelope.body["description"]) &&
               expectTrue(isOwners(folder / "missing") && isOwners(missing),
                          "a folder dump made is not its owner's to enter, list and write");
    });
}

std::string cannotBeMade(const fs::path& document, const fs::path& folder, const std::string& reason) {
    return "The document “" + document.string() + "” is not unpacked: the folder “" + folder.string() +
           "”, where dump copies the parts of it that unzip reads, cannot be made: " + reason;
}

// A missing temporary folder that would lie on a read-only file system is named with the reason, as one that cannot
// be written is.
TEST(DumpArchiveFolders, SaysWhereTheTemporaryFolderWouldLieOnAReadOnlyFileSystem) {
    if (auto reason = fixture::whySmallFolderCannotBeMade()) {
        GTEST_SKIP() << *reason;
    }
    fixture::expectWithMountsOwn([](const fs::path& folder) {
        auto document = folder / "App.sketch";
        fixture::smallDocument().write(document);
        auto readOnly = folder / "read-only";
        if (!mountReadOnlyFolder(readOnly)) {
            return false;
        }
        auto temporary = readOnly / "missing" / "dump";
        auto envelope = dumpIn(folder, document, temporary);
        return expectTrue(envelope.body["description"] ==
                              cannotBeMade(document, temporary, "it would lie on a read-only file system."),
                          envelope.body["description"]);
    });
}

// A missing temporary folder in a folder where the user who ran dump may not make folders is named with that folder;
// nothing is made in it.
TEST(DumpArchiveFolders, SaysWhereThisUserMayNotMakeTheTemporaryFolder) {
    ReachableTool reachable;
    fixture::expectUnprivileged([&](const fs::path& folder) {
        auto locked = folder / "locked";
        fs::create_directory(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        auto temporary = locked / "missing" / "dump";
        auto envelope = reachable.dumpInto(temporary);
        return expectTrue(envelope.body["description"] ==
                              cannotBeMade(reachable.document, temporary,
                                           "this user has no permission to make folders in “" + locked.string() + "”."),
                          envelope.body["description"]) &&
               expectTrue(fs::is_empty(locked), "the run made something in the locked folder");
    });
}

// A file where the temporary folder or a folder above it would be is named as what stands in the folder's way.
TEST(DumpArchiveFolders, NamesTheFileThatStandsInThePathOfTheTemporaryFolder) {
    fixture::TemporaryFolder folder;
    auto document = folder / "App.sketch";
    fixture::smallDocument().write(document);
    auto file = folder / "notes.txt";
    platform::fs::writeFile(file, "Notes about the design\n");
    for (const auto& temporary : {file, file / "dump", file / "missing" / "dump"}) {
        SCOPED_TRACE(temporary);
        auto envelope = dumpIn(folder.path(), document, temporary);
        EXPECT_EQ(envelope.body["description"],
                  cannotBeMade(document, temporary, "the file “" + file.string() + "” stands in its path."));
        EXPECT_TRUE(fs::is_regular_file(file));
    }
}

// The sample's files, deflated, as a document.
fixture::ForgedArchive sampleDocument(const std::function<void(fixture::ArchiveForge&)>& change = nullptr) {
    fixture::ArchiveForge forge(sampleMembers());
    if (change) {
        change(forge);
    }
    return forge.forge();
}

// The size of the largest file of the sample, one of its pages.
std::uint64_t largestSampleFile() {
    std::uint64_t largest = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sampleFolder)) {
        if (entry.is_regular_file()) {
            largest = std::max<std::uint64_t>(largest, entry.file_size());
        }
    }
    return largest;
}

// dump needs a limit on file sizes of at least the document's size, for the copy, and at least the largest member it
// extracts, for unzip, equal being enough for each. The soft limit of the tool's does not bind unzip, whose own is
// raised as far as the hard one allows; a hard limit below the largest member is said before unzip runs, naming both
// figures, and nothing is left. A member unzip does not extract, an image of 1 MiB, needs no room under the limit.
TEST(DumpArchiveFileSizes, NeedsALimitOfTheLargestMemberUnzipExtracts) {
    fixture::TemporaryFolder folder;
    auto sample = folder / "Sample.sketch";
    sampleDocument().write(sample);
    auto withImage = folder / "Sample with an image.sketch";
    sampleDocument([](fixture::ArchiveForge& forge) {
        forge.members.push_back(fixture::deflatedZerosMember("images/bitmap.png", 1));
    }).write(withImage);
    const auto largest = largestSampleFile();
    const auto zipped = fs::file_size(sample);
    ASSERT_LT(fs::file_size(withImage), largest) << "the sample's largest page is to be larger than the documents";
    rlimit own{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &own), 0);
    struct Case {
        const char* name;
        const fs::path& document;
        rlim_t soft;
        rlim_t hard;
        bool unpacks;
    };
    const Case cases[] = {
        {"both at the document's size", sample, zipped, zipped, false},
        {"both a byte below the largest member", sample, largest - 1, largest - 1, false},
        {"the soft limit at the document's size, the hard a byte below the largest member", sample, zipped, largest - 1,
         false},
        {"both at the largest member", sample, largest, largest, true},
        {"both at the largest member unzip extracts, below the image", withImage, largest, largest, true},
        {"the soft limit at the document's size, the hard as the test has it", sample, zipped, own.rlim_max, true},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto temporary = folder / ("dump " + std::to_string(++run));
        auto directives = folder / "directives.plist";
        writeDirectives(directives, c.document);
        auto envelope = readEnvelope(cli::runToolWithFileSizeLimits(
            {"dump", temporary.string(), directives.string(), "--use-symbol-instance-names", "false"}, c.soft, c.hard));
        if (c.unpacks) {
            ASSERT_TRUE(envelope.success) << envelope.body["description"];
            fs::path unpacked = envelope.body.at("unzipPath");
            auto files = filesBelow(unpacked);
            EXPECT_EQ(files.size(), 3u) << "document.json and the two pages";
            for (const auto& file : files) {
                EXPECT_EQ(platform::fs::readFile(unpacked / file), platform::fs::readFile(sampleFolder / file)) << file;
            }
            continue;
        }
        EXPECT_EQ(envelope.body["kind"], "fileManager");
        EXPECT_EQ(envelope.body["description"],
                  "The document “" + c.document.string() + "” is not unpacked: unzip writes a file of " +
                      std::to_string(largest) + " bytes from it, which the limit on file sizes, " +
                      std::to_string(c.hard) + " bytes, does not allow.");
        EXPECT_TRUE(fs::is_empty(temporary));
    }
}

// dump needs the open files that the page on hostile input gives it: with one fewer, it fails for want of them.
TEST(DumpArchiveOpenFiles, NeedsTheOpenFilesThePageGives) {
    constexpr int leastOpenFiles = 10;
    auto page =
        platform::fs::readFile(fs::path(QUARVEL_EXAMPLES_DIR).parent_path() / "docs" / "hostile-input.md");
    EXPECT_NE(page.find("`dump` from " + std::to_string(leastOpenFiles) + " "), std::string::npos);
    fixture::TemporaryFolder folder;
    auto document = folder / "App.sketch";
    fixture::smallDocument().write(document);
    auto directives = folder / "directives.plist";
    writeDirectives(directives, document);
    for (int openFiles : {leastOpenFiles - 1, leastOpenFiles}) {
        SCOPED_TRACE(testing::Message() << openFiles << " open files");
        auto envelope = readEnvelope(cli::runToolWithOpenFiles(
            {"dump", (folder / std::to_string(openFiles)).string(), directives.string(), "--use-symbol-instance-names",
             "false"},
            openFiles));
        EXPECT_EQ(envelope.success, openFiles >= leastOpenFiles) << envelope.body["description"];
        if (!envelope.success) {
            EXPECT_TRUE(envelope.body["description"].starts_with("The tool ran out of open files."))
                << envelope.body["description"];
        }
    }
}

// unzip reads the private file through /proc: where /proc is missing, dump says it needs it.
TEST(DumpArchiveProc, SaysItNeedsProcWhereNoneIsMounted) {
    if (auto reason = fixture::whyProcCannotBeHidden()) {
        GTEST_SKIP() << *reason;
    }
    fixture::expectWithProcHidden(fixture::ProcHiddenUser::superuser, [](const fs::path& folder) {
        auto document = folder / "App.sketch";
        fixture::smallDocument().write(document);
        auto envelope = dumpIn(folder, document, folder / "dump");
        return expectTrue(envelope.body["description"] == "The document “" + document.string() +
                                                              "” is not unpacked: dump hands it to unzip through "
                                                              "/proc, which is not mounted here.",
                          envelope.body["description"]) &&
               expectTrue(fs::is_empty(folder / "dump"), "the run left something");
    });
}

} // namespace
