// Unzip itself, run as dump runs it, against what the archive check counted: wherever the check passes an archive,
// unzip writes exactly the members and bytes the check counted.

#include "QuarvelTool/Controllers/ProcessManager.hpp"
#include "QuarvelTool/Extensions/ArchiveNames.hpp"
#include "QuarvelTool/Extensions/DocumentArchive.hpp"
#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"
#include "QuarvelTool/Models/DocumentArchiveRule.hpp"
#include "QuarvelTool/Models/RefusedArchiveError.hpp"

#include "QuarvelTool/ArchiveCheck.hpp"
#include "QuarvelTool/ArchiveForge.hpp"
#include "QuarvelTool/ScopedEnvironment.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/CorpusDocument.hpp"

#include "Platform/FileDescriptor.hpp"
#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <iomanip>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using quarveltool::DocumentArchive;
using quarveltool::DocumentArchiveExpansion;
using quarveltool::GenerousBound;
using quarveltool::UnzipSelection;
using Contents = DocumentArchiveExpansion::Contents;

using fixture::ArchiveForge;
using fixture::DataDescriptor;
using fixture::extraField;
using fixture::ForgedArchive;
using fixture::ForgedMember;
using fixture::littleEndian;

// How unzip failed, or nothing where it exited 0.
std::string failureOf(const std::function<void()>& unzip) {
    try {
        unzip();
        return "";
    } catch (const quarveltool::ProcessManagerError& error) {
        return error.description() + " standardOutput=\"" + error.standardOutputString().value_or("") + "\"";
    } catch (const quarveltool::RefusedArchiveError& error) {
        return error.report();
    }
}

// Unzip run as dump runs it on the document that passed the check, into the folder, which it makes.
std::string unzipFailure(const DocumentArchive& archive, const fs::path& folder) {
    fs::create_directory(folder);
    return failureOf([&] { archive.unzip(folder); });
}

// Unzip run as dump runs it on an archive the check refused, or for patterns other than dump's: dump never runs it so.
std::string unzipFailureOfRefused(const fs::path& archive, const Contents& listed, const fs::path& folder,
                                  const UnzipSelection& selection = UnzipSelection::everyMember()) {
    fs::create_directory(folder);
    platform::FileDescriptor descriptor(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
    auto run = DocumentArchive::unzipRun(descriptor.get(), folder, selection, DocumentArchive::fileSizeLimit(listed));
    return failureOf([&] {
        quarveltool::ProcessManager::shared().launchProcess(
            run.executablePath, run.arguments, platform::QualityOfService::systemDefault,
            platform::Operation::QueuePriority::normal, std::nullopt, run.options);
    });
}

// A folder's contents as unzip wrote them, each entry by its path from the folder, byte for byte, and as lstat sees
// it: files with their sizes, folders ending with "/", and anything else with its kind.
struct Written {
    std::vector<std::pair<std::string, std::uint64_t>> files;
    std::set<std::string> folders;
    std::vector<std::string> others;

    bool operator==(const Written&) const = default;
};

std::string kindOf(mode_t mode) {
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "a device";
}

// `prefix` is the folder's path from the root, ending with "/", or empty for the root.
void collect(const fs::path& folder, const std::string& prefix, Written& written) {
    // Unzip gives folders the modes the archive gives them, which may lock out their owner.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::directory_iterator(folder)) {
        auto name = prefix + entry.path().filename().string();
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) != 0) {
            ADD_FAILURE() << "lstat failed on " << entry.path();
        } else if (S_ISDIR(status.st_mode)) {
            written.folders.insert(name + "/");
            collect(entry.path(), name + "/", written);
        } else if (S_ISREG(status.st_mode)) {
            written.files.emplace_back(name, static_cast<std::uint64_t>(status.st_size));
        } else {
            written.others.push_back(name + " (" + kindOf(status.st_mode) + ")");
        }
    }
}

Written writtenBelow(const fs::path& folder) {
    Written written;
    if (fs::exists(folder)) {
        collect(folder, "", written);
    }
    std::ranges::sort(written.files);
    std::ranges::sort(written.others);
    return written;
}

// What unzip is to write for the members the check counted that it may extract, as the check decided for the selection
// it was run for: every file, every folder member, and the folders that hold them.
Written expectedFrom(const Contents& contents) {
    Written expected;
    for (const auto& member : contents.members) {
        if (!member.mayBeExtracted) {
            continue;
        }
        std::string name(member.name);
        if (name.ends_with('/')) {
            expected.folders.insert(name);
        } else {
            expected.files.emplace_back(name, member.size);
        }
        for (auto slash = name.find('/'); slash != std::string::npos && slash + 1 < name.size();
             slash = name.find('/', slash + 1)) {
            expected.folders.insert(name.substr(0, slash + 1));
        }
    }
    std::ranges::sort(expected.files);
    return expected;
}

// The name in quotes, its bytes beyond printable ASCII escaped.
std::string quoted(const std::string& name) {
    std::ostringstream text;
    text << '"' << std::hex << std::setfill('0');
    for (unsigned char byte : name) {
        if (byte < 0x20 || byte >= 0x7f) {
            text << "\\x" << std::setw(2) << static_cast<int>(byte);
        } else {
            text << byte;
        }
    }
    text << '"';
    return text.str();
}

std::string describe(const Written& written) {
    std::ostringstream text;
    for (const auto& [name, size] : written.files) {
        text << quoted(name) << " (" << size << " bytes), ";
    }
    for (const auto& name : written.folders) {
        text << quoted(name) << ", ";
    }
    for (const auto& name : written.others) {
        text << quoted(name) << ", ";
    }
    return text.str();
}

// Where unzip, having run into the folder and failed as said (nothing where it exited 0), and the check part on the
// archive, what each did; empty where they agree. Where no member is listed, unzip says so and fails, having written
// nothing.
std::string disagreement(const Contents& contents, const std::string& failure, const fs::path& folder) {
    auto written = writtenBelow(folder);
    auto expected = expectedFrom(contents);
    bool mayFail = contents.members.empty();
    bool agrees = (mayFail || failure.empty()) && written == expected;
    if (agrees) {
        return "";
    }
    return "unzip " + (failure.empty() ? std::string("exited with 0") : failure) + "\n  wrote:   " + describe(written) +
           "\n  counted: " + describe(expected);
}

// The same for the archive at the path, read as dump reads a document, every member written into a new folder; the
// check's refusal goes to the caller.
std::string unzipDisagreement(const fs::path& archive, const fs::path& folder) {
    fs::remove_all(folder);
    DocumentArchive document(archive, folder.parent_path(), UnzipSelection::everyMember());
    const auto& contents = document.check(DocumentArchiveExpansion::bound);
    EXPECT_FALSE(contents.members.empty());
    return disagreement(contents, unzipFailure(document, folder), folder);
}

TEST(DocumentArchiveUnzipAgreement, UnzipWritesWhatTheCheckCountedOfEveryRealDocument) {
    auto documents = testsupport::corpusDocuments();
    if (documents.empty()) {
        GTEST_SKIP() << "The outside corpus is absent: " << QUARVEL_CORPUS_DIR;
    }
    fixture::TemporaryFolder folder;
    for (const auto& document : documents) {
        if (!testsupport::isZipArchive(document)) {
            continue;
        }
        SCOPED_TRACE(document.filename().string());
        try {
            auto difference = unzipDisagreement(document, folder / "unpacked");
            EXPECT_TRUE(difference.empty()) << difference;
        } catch (const quarveltool::RefusedDocumentError& error) {
            ADD_FAILURE() << error.message();
        }
    }
}

// Zip run in the source folder on the entries, with the options.
void zipInto(const fs::path& archive, const fs::path& source, const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"-q", "-r"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {archive.string(), "document.json", "meta.json", "pages", "previews"});
    quarveltool::ProcessManager::shared().launchProcess(
        "/usr/bin/zip", arguments, platform::QualityOfService::systemDefault,
        platform::Operation::QueuePriority::normal, std::nullopt, {.workingDirectory = source});
}

// Documents put together by hand with zip: as the README does, without extra fields, with its extra fields of times
// and owners, and in zip64 form.
TEST(DocumentArchiveUnzipAgreement, UnzipWritesWhatTheCheckCountedOfDocumentsZipWrites) {
    fixture::TemporaryFolder folder;
    auto source = folder / "source";
    fs::create_directories(source / "pages");
    fs::create_directories(source / "previews");
    platform::fs::writeFile(source / "document.json", R"({"_class":"document","pages":[]})");
    platform::fs::writeFile(source / "pages/P1.json", std::string(5'000, ' ') + R"({"_class":"page"})");
    platform::fs::writeFile(source / "meta.json", "{}");
    for (const auto& options : std::vector<std::vector<std::string>>{{"-X"}, {}, {"-fz"}}) {
        auto archive = folder / "Document.sketch";
        fs::remove(archive);
        SCOPED_TRACE(options.empty() ? "zip's own extra fields" : options.front());
        zipInto(archive, source, options);
        try {
            EXPECT_EQ(fixture::checkArchiveAt(archive, DocumentArchiveExpansion::bound).members.size(), 5u);
            auto difference = unzipDisagreement(archive, folder / "unpacked");
            EXPECT_TRUE(difference.empty()) << difference;
        } catch (const quarveltool::RefusedDocumentError& error) {
            ADD_FAILURE() << error.message();
        }
    }
}

// Two stored members of those names, each a file of two bytes or a folder.
ForgedArchive withMembersNamed(const std::string& first, const std::string& second) {
    return ArchiveForge({fixture::forgedFile(first, first.ends_with('/') ? "" : "{}", fixture::storedMethod),
                         fixture::forgedFile(second, second.ends_with('/') ? "" : "[]", fixture::storedMethod)})
        .forge();
}

// A member of that name beside a page.
ForgedArchive withMemberNamed(const std::string& name) {
    return withMembersNamed(name, "pages/P1.json");
}

// The same with one field of the archive set.
ForgedArchive withMemberNamed(const std::string& name, const std::string& field, std::uint64_t value) {
    auto archive = withMemberNamed(name);
    return archive.set(field, value);
}

ForgedArchive withZip64EndRecord(const std::string& field, std::uint64_t value) {
    ArchiveForge forge({fixture::forgedFile("document.json", "{}"), fixture::forgedFile("pages/P1.json", "{}")});
    forge.zip64End = true;
    auto archive = forge.forge();
    return archive.set(field, value);
}

struct ReadingOfItsOwn {
    const char* kind;
    std::function<ForgedArchive()> forge;
};

constexpr std::uint16_t madeOnMSDOS = 20;

// Archives that unzip reads its own way: it rewrites names, skips members, or places records otherwise.
const ReadingOfItsOwn readingsOfItsOwn[] = {
    {"a name starting with ./", [] { return withMemberNamed("./document.json"); }},
    {"a name starting with /", [] { return withMemberNamed("/document.json"); }},
    {"a name starting with ../", [] { return withMemberNamed("../document.json"); }},
    {"a name holding /../", [] { return withMemberNamed("pages/../document.json"); }},
    {"a name holding /./", [] { return withMemberNamed("pages/./P2.json"); }},
    {"a name holding //", [] { return withMemberNamed("pages//P2.json"); }},
    {"a name ending with /.", [] { return withMemberNamed("pages/."); }},
    {"the name .", [] { return withMemberNamed("."); }},
    {"the name ..", [] { return withMemberNamed(".."); }},
    {"the name ./", [] { return withMemberNamed("./"); }},
    {"an empty name", [] { return withMemberNamed(""); }},
    {"the name /", [] { return withMemberNamed("/"); }},
    {"a name holding a control character", [] { return withMemberNamed("pages/P\x01.json"); }},
    {"a name holding DEL", [] { return withMemberNamed("pages/P\x7f.json"); }},
    {"a name holding the byte 0xFF", [] { return withMemberNamed("pages/P\xff.json"); }},
    {"a backslash in a name made on MS-DOS",
     [] { return withMemberNamed("pages\\P2.json", "central[0].versionMadeBy", madeOnMSDOS); }},
    {"a byte beyond ASCII in a name made on MS-DOS",
     [] { return withMemberNamed("pages/\xe9.json", "central[0].versionMadeBy", madeOnMSDOS); }},
    {"a file named as the folder of another member", [] { return withMembersNamed("pages", "pages/P2.json"); }},
    {"a folder and a file of one name", [] { return withMembersNamed("pages/", "pages"); }},
    {"two names that differ by a control character", [] { return withMembersNamed("P1.json", "P1\x01.json"); }},
    {"two names that differ by ./", [] { return withMembersNamed("P1.json", "./P1.json"); }},
    {"a volume label made on MS-DOS",
     [] {
         auto archive = withMemberNamed("document.json", "central[0].versionMadeBy", madeOnMSDOS);
         return archive.set("central[0].externalAttributes", (fixture::regularFileMode << 16) | 0x08);
     }},
    {"a version needed beyond unzip's",
     [] { return withMemberNamed("document.json", "central[0].versionNeeded", 63); }},
    {"a version needed on VMS",
     [] { return withMemberNamed("document.json", "central[0].versionNeeded", (2 << 8) | 20); }},
    {"a zip64 locator counting no disk", [] { return withZip64EndRecord("locator.disks", 0); }},
    {"a zip64 locator counting two disks", [] { return withZip64EndRecord("locator.disks", 2); }},
};

// What the directory of a forged archive lists, as the check would count it were it to pass the archive: its names
// view the archive's bytes.
Contents listedIn(const ForgedArchive& archive) {
    Contents listed;
    listed.names = std::make_shared<const std::string>(archive.bytes);
    for (std::size_t index = 0;; ++index) {
        auto record = "central[" + std::to_string(index) + "]";
        if (std::ranges::find(archive.fields, record + ".name", &fixture::ForgedField::name) == archive.fields.end()) {
            return listed;
        }
        const auto& name = archive.field(record + ".name");
        listed.members.push_back(
            {std::string_view(*listed.names).substr(name.offset, name.width), archive.get(record + ".size")});
    }
}

// The check refuses each archive that unzip reads its own way, and unzip does read it so: it fails, or writes other
// members or names than the directory lists.
TEST(DocumentArchiveUnzipAgreement, RefusesEveryArchiveThatUnzipReadsItsOwnWay) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    for (const auto& reading : readingsOfItsOwn) {
        SCOPED_TRACE(reading.kind);
        fs::remove(path);
        auto archive = reading.forge();
        archive.write(path);
        EXPECT_THROW(fixture::checkArchiveAt(path, DocumentArchiveExpansion::bound), quarveltool::RefusedDocumentError);
        auto unpacked = folder / "unpacked";
        fs::remove_all(unpacked);
        auto listed = listedIn(archive);
        EXPECT_FALSE(disagreement(listed, unzipFailureOfRefused(path, listed, unpacked), unpacked).empty());
    }
}

// Extra fields that unzip knows, as their writers give them. Times are seconds since 1970; owners are root.
constexpr std::uint32_t someTime = 1'600'000'000;
constexpr std::uint16_t utf8NameFlag = 0x800;

// Extended timestamp: the modification and access times in a local header, the first alone in the directory.
std::string timesField(bool inLocalHeader) {
    auto times = littleEndian(someTime, 4) + (inLocalHeader ? littleEndian(someTime, 4) : "");
    return extraField(0x5455, "\x03" + times);
}

// Info-ZIP's Unix owners: version 1, a 4-byte user and a 4-byte group.
std::string unixOwnersField() {
    return fixture::unixOwnersField(4, 4, 11);
}

// Info-ZIP's older Unix owners: 2-byte user and group in a local header, nothing in the directory.
std::string oldUnixOwnersField(bool inLocalHeader) {
    return extraField(0x7855, inLocalHeader ? littleEndian(0, 4) : "");
}

// PKWARE's Unix field: access and modification times, user and group, then a link's target or a device's numbers.
std::string pkwareUnixField(std::string_view variableData = "") {
    return extraField(0x000d, littleEndian(someTime, 4) + littleEndian(someTime, 4) + littleEndian(0, 4) +
                                  std::string(variableData));
}

// NTFS times: reserved bytes, then the attribute of tag 1 holding three 8-byte times.
std::string ntfsTimesField() {
    std::string times;
    for (int time = 0; time < 3; ++time) {
        times += littleEndian(std::uint64_t{132'000'000'000'000'000}, 8);
    }
    return extraField(0x000a, littleEndian(0, 4) + littleEndian(1, 2) + littleEndian(24, 2) + times);
}

// OS/2's extended attributes: their size in the directory, and stored in a local header with their CRC.
std::string os2AttributesField(bool inLocalHeader) {
    auto attributes = littleEndian(0, 2) + littleEndian(4, 2) + "NAME";
    auto size = littleEndian(attributes.size(), 4);
    return extraField(0x0009, inLocalHeader ? size + littleEndian(0, 2) +
                                                  littleEndian(fixture::crc32Of(attributes), 4) + attributes
                                            : size);
}

// ASi's Unix field: a CRC of what follows, the mode, a size or device, user, group, and a link's target.
std::string asiUnixField(std::uint16_t mode, std::string_view linkTarget, bool rightCRC) {
    auto rest = littleEndian(mode, 2) + littleEndian(linkTarget.size(), 4) + littleEndian(0, 2) + littleEndian(0, 2) +
                std::string(linkTarget);
    return extraField(0x756e, littleEndian(fixture::crc32Of(rest) ^ (rightCRC ? 0 : 1), 4) + rest);
}

// A Unicode Path field: its version, the CRC of the header's name (or another), and the name in UTF-8.
std::string unicodePathField(std::uint8_t version, std::uint32_t crc, std::string_view name) {
    return extraField(0x7075, std::string(1, static_cast<char>(version)) + littleEndian(crc, 4) + std::string(name));
}

// A Unicode Comment field for an entry without a comment.
std::string unicodeCommentField(bool rightCRC) {
    return extraField(0x6375, "\x01" + littleEndian(fixture::crc32Of("") ^ (rightCRC ? 0 : 1), 4) + "note");
}

// The bytes of each file unzip wrote below the folder, by its path from the folder.
std::map<std::string, std::string> fileBytesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            files[fs::relative(entry.path(), folder).string()] = platform::fs::readFile(entry.path());
        }
    }
    return files;
}

// A name that holds bytes unzip matches as they stand, though it may write them otherwise or not at all, before or
// after the literal parts of dump's patterns, or a name that only a whole match tells apart; made on Unix or on
// MS-DOS, which has unzip read bytes beyond ASCII in the DOS code page. Whether dump passes the document it is in.
struct NameToMatch {
    const char* kind;
    std::string name;
    std::uint16_t madeBy;
    bool passes;
};

constexpr std::uint16_t madeOnUnix = (3 << 8) | 30;

const NameToMatch namesToMatch[] = {
    {"a control byte before document.json", std::string("\x01") + "document.json", madeOnUnix, true},
    {"a control byte after document.json", "document.json\x01", madeOnUnix, true},
    {"a control byte in a page's name", "pages/\x01.json", madeOnUnix, false},
    {"a backslash in a page's name", "pages/a\\b.json", madeOnUnix, false},
    {"a backslash in place of the pages' slash", "pages\\a.json", madeOnUnix, true},
    {"a backslash in place of the pages' slash, made on MS-DOS", "pages\\a.json", madeOnMSDOS, true},
    {"a semicolon", "p;x", madeOnUnix, true},
    {"a semicolon in a page's name", "pages/p;x.json", madeOnUnix, true},
    {"a version after a page's name", "pages/a.json;1", madeOnUnix, true},
    {"a version after document.json", "document.json;1", madeOnUnix, true},
    {"a leading dot", ".DS_Store", madeOnUnix, true},
    {"a leading dot before document.json", "._document.json", madeOnUnix, true},
    {"a leading dot in a page's name", "pages/.P3.json", madeOnUnix, true},
    {"a leading ./", "./pages/P1.json", madeOnUnix, true},
    {"a leading slash", "/pages/P1.json", madeOnUnix, true},
    {"a //", "pages//P1.json", madeOnUnix, false},
    {"a /./", "pages/./P1.json", madeOnUnix, false},
    {"document.json in capitals", "DOCUMENT.JSON", madeOnUnix, true},
    {"a page's extension in capitals", "pages/P1.JSON", madeOnUnix, true},
    {"a byte beyond ASCII before document.json", std::string("\xc5") + "document.json", madeOnUnix, true},
    {"a byte beyond ASCII before document.json, made on MS-DOS", std::string("\xc5") + "document.json", madeOnMSDOS,
     true},
    {"UTF-8 in a page's name", "pages/P\xc3\xa9.json", madeOnUnix, true},
    {"UTF-8 in a page's name, made on MS-DOS", "pages/P\xc3\xa9.json", madeOnMSDOS, false},
    {"Latin-1 in a page's name, made on MS-DOS", "pages/P\xe9.json", madeOnMSDOS, false},
};

// The members of a document whose interesting member, then document.json and a page, come before a stored member so
// large that the last 128 KiB of the archive, which the check reads whole for the end records, start within it: a
// member the check took for one that unzip does not extract would read as zeros.
std::vector<ForgedMember> membersBeforeLargeFiller(const NameToMatch& interesting) {
    auto member =
        fixture::forgedFile(interesting.name, R"({"name":")" + quoted(interesting.name) + "\"}", fixture::storedMethod);
    member.versionMadeBy = interesting.madeBy;
    member.externalAttributes = interesting.madeBy == madeOnUnix ? fixture::regularFileMode << 16 : 0x20;
    return {member, fixture::forgedFile("document.json", R"({"_class":"document"})"),
            fixture::forgedFile("pages/P2.json", R"({"_class":"page"})"),
            fixture::forgedFile("previews/Preview.png", std::string(200 << 10, 'F'), fixture::storedMethod)};
}

// The bytes of each member the check decided unzip may extract, by its name.
std::map<std::string, std::string> bytesToExtract(const Contents& contents, const std::vector<ForgedMember>& members) {
    std::map<std::string, std::string> bytes;
    for (const auto& member : contents.members) {
        if (member.mayBeExtracted) {
            bytes[std::string(member.name)] = std::ranges::find(members, member.name, &ForgedMember::name)->content;
        }
    }
    return bytes;
}

// Whatever bytes a name holds, unzip, run as dump runs it, extracts exactly the members the check decided it may
// extract, each with the bytes it was given, and exits 0; the members it leaves are holes in the copy it reads.
TEST(DocumentArchiveUnzipAgreement, UnzipExtractsExactlyWhatTheCheckDecidedWhateverBytesANameHolds) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    auto unpacked = folder / "unpacked";
    for (const auto& interesting : namesToMatch) {
        SCOPED_TRACE(interesting.kind);
        fs::remove(path);
        fs::remove_all(unpacked);
        auto members = membersBeforeLargeFiller(interesting);
        ArchiveForge(members).forge().write(path);
        DocumentArchive archive(path, folder.path(), UnzipSelection::documentMembers());
        try {
            const auto& contents = archive.check(DocumentArchiveExpansion::bound);
            EXPECT_TRUE(interesting.passes);
            auto difference = disagreement(contents, unzipFailure(archive, unpacked), unpacked);
            EXPECT_TRUE(difference.empty()) << difference;
            EXPECT_EQ(fileBytesBelow(unpacked), bytesToExtract(contents, members));
        } catch (const quarveltool::RefusedArchiveError& error) {
            EXPECT_FALSE(interesting.passes) << error.report();
        }
    }
}

// A name beyond ASCII as one system or another gives it, and whether unzip extracts it for the pattern "a+b": where it
// reads the name in the DOS code page, 0xC5 is "+" and 0xD5 is "i".
struct NameInCodePage {
    const char* kind;
    std::string name;
    std::uint16_t madeBy;
    std::uint32_t attributes;
    std::uint16_t flags;
    std::string extra;
    bool isExtracted;
};

constexpr std::uint32_t dosArchiveAttribute = 0x20;

// "a+b" with the plus sign of the DOS code page, and "aib" with its i.
const std::string plusInCodePage = std::string("a\xc5") + "b";
const std::string iInCodePage = std::string("a\xd5") + "b";

const NameInCodePage namesInCodePage[] = {
    {"a plus sign of the DOS code page", plusInCodePage, madeOnMSDOS, dosArchiveAttribute, 0, "", true},
    {"an i of the DOS code page", iInCodePage, madeOnMSDOS, dosArchiveAttribute, 0, "", false},
    {"the same name in ASCII", "a+b", madeOnMSDOS, dosArchiveAttribute, 0, "", true},
    {"a plus sign of the DOS code page, made on NTFS by version 5.0", plusInCodePage, (11 << 8) | 50,
     dosArchiveAttribute, 0, "", true},
    {"the byte as it stands, made on Unix", plusInCodePage, madeOnUnix, fixture::regularFileMode << 16, 0, "", false},
    {"the byte as it stands, made on MS-DOS by PKZIP for Unix", plusInCodePage, 25,
     fixture::regularFileMode << 16 | dosArchiveAttribute, 0, "", false},
    {"a plus sign of the DOS code page, marked as UTF-8 without an extra field", plusInCodePage, madeOnMSDOS,
     dosArchiveAttribute, utf8NameFlag, "", true},
    {"the byte as it stands, marked as UTF-8 beside an extra field", plusInCodePage, madeOnMSDOS, dosArchiveAttribute,
     utf8NameFlag, timesField(false), false},
};

// unzip, run itself for a pattern of bytes that the DOS code page spells otherwise, extracts a member of a name beyond
// ASCII exactly where the check says it may: where it reads the name translated, or as it stands.
TEST(DocumentArchiveUnzipAgreement, UnzipMatchesANameAsItReadsItInTheDosCodePage) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    auto unpacked = folder / "unpacked";
    UnzipSelection selection({"a+b"});
    for (const auto& name : namesInCodePage) {
        SCOPED_TRACE(name.kind);
        fs::remove(path);
        fs::remove_all(unpacked);
        auto member = fixture::forgedFile(name.name, "{}", fixture::storedMethod);
        member.versionMadeBy = name.madeBy;
        member.externalAttributes = name.attributes;
        member.flags = name.flags;
        member.localExtra = member.centralExtra = name.extra;
        auto archive = ArchiveForge({member}).forge();
        archive.write(path);
        quarveltool::archive::NameOrigin origin{name.madeBy, name.flags,
                                                quarveltool::archive::effectiveAttributes(name.attributes, 0),
                                                !name.extra.empty()};
        EXPECT_EQ(quarveltool::archive::mayBeExtracted(selection, name.name, origin), name.isExtracted);
        // Where the pattern matches no member, unzip says so and fails.
        auto failure = unzipFailureOfRefused(path, listedIn(archive), unpacked, selection);
        EXPECT_EQ(failure.empty(), name.isExtracted) << failure;
        Written expected;
        if (name.isExtracted) {
            expected.files.emplace_back("a+b", 2);
        }
        EXPECT_EQ(writtenBelow(unpacked), expected) << describe(writtenBelow(unpacked));
    }
}

// Makes variants of a small archive: a valid one of 2 to 4 members, document.json and a page among them, each made on
// one of the systems unzip knows, with the attributes, names and extra fields such a system gives, stored or deflated,
// some with data descriptors, some in zip64 form, some expanding to runs of one byte that end on or beside the 64 KiB
// steps of unzip's inflater, some followed by a large stored member. Then, but for a few left unchanged, up to three
// changes: a member made otherwise before the archive is forged (system, attributes, extra fields, UTF-8 flag, name,
// or a member of an empty name added), a field of it changed, or bytes inserted or deleted anywhere. A variant depends
// on its seed and number alone.
class ArchiveVariants {
public:
    explicit ArchiveVariants(std::uint64_t seed) : seed_(seed) {}

    // The families of variants: the valid ones, left unchanged, and one for each kind of change.
    static inline const char* const unchangedFamily = "unchanged";
    static inline const std::vector<std::string> families{
        unchangedFamily,       "member system",
        "member attributes",   "member internal attributes",
        "member extra fields", "member UTF-8 flag",
        "member name",         "field of a member's record",
        "field of an entry",   "field of the end records",
        "bytes inserted",      "bytes deleted",
        "zeros appended",
    };

    struct Variant {
        ForgedArchive archive;
        std::string description;
        // Nothing was changed: a valid archive that the check must pass.
        bool unchanged = false;
        // The families of its changes, or the unchanged family alone.
        std::set<std::string> families;
        // A member was given an empty name, which the check must refuse.
        bool hasEmptyName = false;
    };

    Variant make(std::uint64_t number) {
        // Both in full, so that the variants of one seed are none of another's.
        std::seed_seq seeds{seed_ >> 32, seed_ & 0xFFFFFFFF, number >> 32, number & 0xFFFFFFFF};
        random_.seed(seeds);
        std::ostringstream description;
        auto forge = validArchive(description);
        auto changes = chance(0.07) ? 0 : 1 + upTo(2);
        std::set<std::string> families;
        if (changes == 0) {
            families.insert(unchangedFamily);
        }
        std::uint64_t fieldChanges = 0;
        std::uint64_t byteChanges = 0;
        for (std::uint64_t change = 0; change < changes; ++change) {
            auto kind = upTo(9);
            if (kind < 4) {
                families.insert(changeAMember(forge, description));
            } else if (kind < 8) {
                ++fieldChanges;
            } else {
                ++byteChanges;
            }
        }
        bool hasEmptyName = std::ranges::any_of(forge.members, [](const auto& member) { return member.name.empty(); });
        auto archive = forge.forge();
        for (std::uint64_t change = 0; change < fieldChanges; ++change) {
            families.insert(changeAField(archive, description));
        }
        // Last, for they move the fields after them.
        for (std::uint64_t change = 0; change < byteChanges; ++change) {
            families.insert(insertOrDeleteBytes(archive, description));
        }
        return {std::move(archive), description.str(), changes == 0, std::move(families), hasEmptyName};
    }

private:
    template <class Value> Value pick(const std::vector<Value>& values) {
        return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random_)];
    }

    bool chance(double probability) { return std::bernoulli_distribution(probability)(random_); }

    std::uint64_t upTo(std::uint64_t most) { return std::uniform_int_distribution<std::uint64_t>(0, most)(random_); }

    std::string randomBytes(std::uint64_t size) {
        std::string bytes;
        for (std::uint64_t index = 0; index < size; ++index) {
            bytes += static_cast<char>(upTo(255));
        }
        return bytes;
    }

    // JSON, random bytes, or a run of one byte whose size is a step of unzip's 64 KiB inflating window, or one off it.
    std::string randomContent() {
        if (chance(0.08)) {
            auto size = pick<std::uint64_t>(
                {65'535, 65'536, 65'537, 131'071, 131'072, 131'073, 196'607, 196'608, 196'609, 32'767, 32'768, 32'769});
            return std::string(size, pick<char>({'\0', ' ', 'A'}));
        }
        auto size = upTo(300);
        if (chance(0.5)) {
            return randomBytes(size);
        }
        std::string content;
        while (content.size() < size) {
            content += R"({"_class":"page","name":"P)" + std::to_string(upTo(9)) + R"("},)";
        }
        content.resize(size);
        return content;
    }

    // "Version made by": the system in the high byte, its version of the format in the low one; whether the system
    // gives a Unix mode in the attributes' upper half beside the MS-DOS attributes in the lowest byte.
    struct Origin {
        std::uint16_t madeBy;
        bool givesMode;
    };

    // Unix, VMS, Atari, QDOS, Acorn, BeOS, Tandem, THEOS, OS X and AtheOS give a mode; so does MS-DOS where PKZIP for
    // Unix (versions 2.5, 2.6 and 4.0) or another writer put one beside its attributes; Amiga, OS/2, TOPS-20, NTFS
    // (also by version 5.0), VFAT and systems beyond unzip's list give the MS-DOS attributes alone.
    static inline const std::vector<Origin> validOrigins{
        {0x031E, true},  {0x033F, true},  {0x0214, true},  {0x0514, true},  {0x0C14, true},  {0x0D14, true},
        {0x1014, true},  {0x1114, true},  {0x1214, true},  {0x1314, true},  {0x1E1E, true},  {0x0014, true},
        {0x0019, true},  {0x001A, true},  {0x0028, true},  {0x0014, false}, {0x0114, false}, {0x0614, false},
        {0x0A14, false}, {0x0B14, false}, {0x0B32, false}, {0x0E14, false}, {0x1F14, false}, {0x2814, false},
    };

    // The systems whose names unzip reads in the DOS code page: MS-DOS, OS/2 and NTFS.
    static bool readsDosCodePage(std::uint16_t madeBy) {
        auto host = madeBy >> 8;
        return host == 0 || host == 6 || host == 11;
    }

    static bool hasBytesBeyondAscii(std::string_view name) {
        return std::ranges::any_of(name, [](char byte) { return static_cast<unsigned char>(byte) > 0x7F; });
    }

    // A regular file or a folder, as the system gives it; MS-DOS's archive, read-only and folder bits agree with the
    // mode. With PKWARE's verification bit, only where the lowest byte is all there is.
    void giveValidOrigin(ForgedMember& member) {
        auto origin = pick(validOrigins);
        bool folder = member.name.ends_with('/');
        member.versionMadeBy = origin.madeBy;
        auto dosAttributes = folder ? pick<std::uint32_t>({0x10, 0x30}) : pick<std::uint32_t>({0x00, 0x20, 0x01, 0x21});
        auto mode = folder ? pick<std::uint32_t>({040755, 040700}) : pick<std::uint32_t>({0100644, 0100755, 0100600});
        member.externalAttributes = origin.givesMode ? (mode << 16) | (dosAttributes & 0x30) : dosAttributes;
        member.internalAttributes = pick<std::uint16_t>({0, 1});
        if (!origin.givesMode && chance(0.2)) {
            member.internalAttributes |= 4;
        }
    }

    // Any of the fields unzip knows that writers give, well formed, some in both headers, some in one.
    std::string validExtraField(const ForgedMember& member, bool inLocalHeader) {
        std::vector<std::function<std::string()>> fields{
            [&] { return timesField(inLocalHeader); },
            [&] { return unixOwnersField(); },
            [&] { return oldUnixOwnersField(inLocalHeader); },
            [&] { return pkwareUnixField(); },
            [&] { return ntfsTimesField(); },
            [&] { return os2AttributesField(inLocalHeader); },
            [&] { return unicodePathField(1, fixture::crc32Of(member.name), member.name); },
            [&] { return unicodeCommentField(true); },
        };
        // ASi's mode counts only where the attributes give none, which a valid member never leaves them to.
        if ((member.externalAttributes >> 16) != 0) {
            fields.push_back([&] { return asiUnixField(member.externalAttributes >> 16, "", true); });
        }
        return pick(fields)();
    }

    // A name beyond ASCII from a system whose names unzip reads in the DOS code page is marked as UTF-8, with extra
    // fields in both headers.
    void giveValidExtraFields(ForgedMember& member) {
        bool markedName = hasBytesBeyondAscii(member.name) && readsDosCodePage(member.versionMadeBy);
        if (markedName || chance(0.1)) {
            member.flags |= utf8NameFlag;
        }
        for (auto count = upTo(2); count > 0; --count) {
            if (chance(0.7)) {
                member.localExtra += validExtraField(member, true);
            }
            if (chance(0.7)) {
                member.centralExtra += validExtraField(member, false);
            }
        }
        if (markedName) {
            member.localExtra += timesField(true);
            member.centralExtra += timesField(false);
        }
    }

    ForgedMember validMember(const std::string& name) {
        auto member = name.ends_with('/')
                          ? fixture::forgedFolder(name)
                          : fixture::forgedFile(name, randomContent(),
                                                pick<std::uint16_t>({fixture::storedMethod, fixture::deflatedMethod}));
        member.descriptor = pick<DataDescriptor>({DataDescriptor::none, DataDescriptor::none, DataDescriptor::none,
                                                  DataDescriptor::bytes12, DataDescriptor::bytes16,
                                                  DataDescriptor::bytes20, DataDescriptor::bytes24});
        member.zip64 = chance(0.2);
        giveValidOrigin(member);
        giveValidExtraFields(member);
        return member;
    }

    static void describe(const ForgedMember& member, std::ostringstream& description) {
        description << quoted(member.name) << " (method " << member.method << ", " << member.content.size()
                    << " bytes, descriptor of " << fixture::lengthOf(member.descriptor)
                    << (member.zip64 ? ", zip64" : "") << ", made by 0x" << std::hex << member.versionMadeBy
                    << ", attributes 0x" << member.externalAttributes << "/0x" << member.internalAttributes
                    << ", flags 0x" << member.flags << std::dec << ", extra fields of " << member.localExtra.size()
                    << "/" << member.centralExtra.size() << " bytes); ";
    }

    // Whether the extra fields hold a Unicode Path field.
    static bool holdsUnicodePath(std::string_view extra) {
        while (extra.size() >= 4) {
            auto tag = static_cast<unsigned char>(extra[0]) | static_cast<unsigned char>(extra[1]) << 8;
            auto length = static_cast<unsigned char>(extra[2]) | static_cast<unsigned char>(extra[3]) << 8;
            if (tag == 0x7075) {
                return true;
            }
            extra.remove_prefix(std::min<std::size_t>(extra.size(), 4 + length));
        }
        return false;
    }

    // Once unzip has read a Unicode Path field of a name not marked as UTF-8, it takes the data descriptors that
    // follow for zip64 ones, and reads 8 bytes more of them than their 12 or 16 where they are not: a valid archive
    // with such a field has no data descriptors.
    static void dropDescriptorsBesideUnicodePaths(std::vector<ForgedMember>& members) {
        if (std::ranges::any_of(members, [](const ForgedMember& member) {
                return holdsUnicodePath(member.localExtra) || holdsUnicodePath(member.centralExtra);
            })) {
            for (auto& member : members) {
                member.descriptor = DataDescriptor::none;
            }
        }
    }

    // Comments hold bytes unzip shows, and ^S, at which it pauses for a key.
    std::string randomComment() {
        return pick<std::string>({"comment " + std::to_string(upTo(1000)), "\x13", "caf\xc3\xa9 \x1b[1m", ""});
    }

    // The document's own member, a page and up to two others, in any order: unzip, given the patterns of both, fails
    // where either matches no member. No two names are the same, and no file has the name of a folder that another
    // name holds.
    std::vector<std::string> randomNames() {
        std::vector<std::string> pages{"pages/P1.json", "pages/P2.json", "pages/sub/P3.json"};
        std::shuffle(pages.begin(), pages.end(), random_);
        std::vector<std::string> names{pages[1],
                                       pages[2],
                                       "meta.json",
                                       "user.json",
                                       "images/0.png",
                                       "pages/",
                                       "images/",
                                       "pages/P\xc3\xa9;1a.json",
                                       "previews/...",
                                       "images/\xe2\x82\xac 1.png",
                                       "pages/P4.JSON",
                                       "Document.json",
                                       "document.json.bak",
                                       "p"};
        std::shuffle(names.begin(), names.end(), random_);
        names.resize(upTo(2));
        for (const auto& name : {pages[0], std::string("document.json")}) {
            names.insert(names.begin() + static_cast<std::ptrdiff_t>(upTo(names.size())), name);
        }
        return names;
    }

    // A stored member last, so large that the last 128 KiB of the archive, which the check reads whole for the end
    // records, start within it: were the check to take a member before it for one that unzip does not extract, unzip
    // would read zeros in its place.
    ForgedMember largeFiller() {
        auto filler = fixture::forgedFile("previews/Preview.png", std::string(200 << 10, 'F'), fixture::storedMethod);
        giveValidOrigin(filler);
        return filler;
    }

    ArchiveForge validArchive(std::ostringstream& description) {
        ArchiveForge forge({});
        for (const auto& name : randomNames()) {
            forge.members.push_back(validMember(name));
        }
        dropDescriptorsBesideUnicodePaths(forge.members);
        if (chance(0.1)) {
            forge.members.push_back(largeFiller());
        }
        for (const auto& member : forge.members) {
            describe(member, description);
        }
        forge.zip64End = chance(0.2);
        if (chance(0.2)) {
            forge.comment = randomComment();
        }
        // Zeros after the end record, as streaming writers pad an archive, up to where unzip still finds the record.
        if (chance(0.15)) {
            auto reach = 66'000 - 22 - forge.comment.size();
            forge.after = std::string(pick<std::size_t>({1, 511, 4096, reach - 1, reach}), '\0');
        }
        description << (forge.zip64End ? "zip64 end record; " : "") << "comment " << quoted(forge.comment) << "; "
                    << forge.after.size() << " zeros after the end record";
        return forge;
    }

    // Types of file in a Unix mode, with no type last.
    static inline const std::vector<std::uint32_t> fileTypes{0010000, 0020000, 0040000, 0060000, 0100000,
                                                             0120000, 0140000, 0170000, 0};

    // A mode of any type beside MS-DOS attributes, nothing, MS-DOS attributes alone, or any bits at all.
    std::uint32_t randomAttributes() {
        auto dosAttributes = pick<std::uint32_t>({0x00, 0x01, 0x08, 0x10, 0x18, 0x20, 0x21, 0x80, 0xFF});
        auto mode = pick(fileTypes) | pick<std::uint32_t>({0644, 0755, 0, 07777});
        switch (upTo(3)) {
        case 0:
            return (mode << 16) | dosAttributes;
        case 1:
            return 0;
        case 2:
            return dosAttributes;
        default:
            return static_cast<std::uint32_t>(upTo(0xFFFFFFFF));
        }
    }

    // Any field unzip knows, well formed or not: a mode of any type and a link's target, CRCs right and wrong, a name
    // of another member, a version unzip does not read; a field cut short or running past the others at times.
    std::string anyExtraField(const ForgedMember& member, const std::vector<ForgedMember>& members,
                              bool inLocalHeader) {
        auto otherName = pick(members).name;
        auto linkTarget = pick<std::string>({"", "/etc/passwd", "pages/P1.json"});
        std::vector<std::function<std::string()>> fields{
            [&] { return validExtraField(member, inLocalHeader); },
            [&] { return asiUnixField((pick(fileTypes) | 0644) & 0xFFFF, linkTarget, chance(0.7)); },
            [&] { return pkwareUnixField(linkTarget); },
            [&] {
                auto crc = fixture::crc32Of(chance(0.7) ? member.name : otherName);
                auto name = pick<std::string>({member.name, otherName, "", member.name + "\xc3\xa9"});
                return unicodePathField(pick<std::uint8_t>({1, 1, 2, 0}), crc, name);
            },
            [&] { return unicodeCommentField(chance(0.5)); },
            [&] {
                return extraField(0x0001, randomBytes(pick<std::uint64_t>({8, 16, 24, 28})));
            },
            [&] { return extraField(0xCAFE, randomBytes(upTo(6))); },
            [&] { return fixture::unixOwnersField(upTo(8), upTo(8), 7 + upTo(10)); },
        };
        auto field = pick(fields)();
        if (chance(0.15)) {
            field = chance(0.5) ? field.substr(0, upTo(field.size() - 1))
                                : field.replace(2, 2, littleEndian(field.size() - 4 + 1 + upTo(4), 2));
        }
        return field;
    }

    // Another name, one that unzip may write otherwise or not at all, or the name of another member.
    std::string changedName(const std::vector<ForgedMember>& members) {
        return pick<std::string>({
            "pages/P\xc3\xa9.json",
            "pages/P\xe9.json",
            "pages/\x80.json",
            "pages/P\xc3.json",
            "pages/\xc0\xaf.json",
            "pages/\xef\xbc\x8f.json",
            "pages/P1.json;1",
            "pages/P1.json;",
            "pages/P1.json;1a",
            "pages;1/P3.json",
            "pages\\P3.json",
            "./pages/P3.json",
            "pages/./P3.json",
            "pages/.",
            ".",
            "..",
            "pages/../P3.json",
            "pages//P3.json",
            "/pages/P3.json",
            "pages/...",
            "pages/.json",
            "PAGES/P3.JSON",
            "pages/P3.json ",
            "pages/P\x7f.json",
            "pages",
            "pages/P1.json/",
            "pages/P\x13.json",
            "pages/\xff.json",
            std::string("\x01") + "document.json",
            "document.json\x01",
            "pages/a\\b.json",
            "p;x",
            "document.json;1",
            ".DS_Store",
            "._document.json",
            std::string("\xc5") + "document.json",
            "pages/.P3.json",
            pick(members).name,
        });
    }

    // Returns the change's family.
    std::string changeAMember(ArchiveForge& forge, std::ostringstream& description) {
        auto index = upTo(forge.members.size() - 1);
        auto& member = forge.members[index];
        description << "; member " << index << ": " << std::hex;
        std::string family;
        switch (upTo(5)) {
        case 0:
            member.versionMadeBy = static_cast<std::uint16_t>(
                pick<std::uint16_t>({0, 1, 2, 3, 5, 6, 10, 11, 13, 14, 16, 17, 18, 19, 30, 31, 40, 255}) << 8 |
                pick<std::uint16_t>({0, 10, 20, 25, 26, 30, 40, 45, 50, 63}));
            description << "made by 0x" << member.versionMadeBy;
            family = "member system";
            break;
        case 1:
            member.externalAttributes = randomAttributes();
            description << "attributes 0x" << member.externalAttributes;
            family = "member attributes";
            break;
        case 2:
            member.internalAttributes = pick<std::uint16_t>({0, 1, 4, 5, 2, 0x8000, 0xFFFF});
            description << "internal attributes 0x" << member.internalAttributes;
            family = "member internal attributes";
            break;
        case 3:
            changeExtraFields(forge, member, description);
            family = "member extra fields";
            break;
        case 4:
            member.flags ^= utf8NameFlag;
            description << "UTF-8 flag toggled";
            family = "member UTF-8 flag";
            break;
        default:
            if (chance(0.25)) {
                insertEmptyName(forge, description);
            } else {
                member.name = changedName(forge.members);
                description << "named " << quoted(member.name);
            }
            family = "member name";
            break;
        }
        description << std::dec;
        return family;
    }

    // A member of an empty name, which unzip does not read, leaving it the name of the entry before it: first, right
    // after document.json, or right after a name that dump's patterns do not match. At times with a Unicode Path field
    // in both headers that names a page, its CRC that of the empty name or that of the name before it, against which
    // unzip checks it.
    void insertEmptyName(ArchiveForge& forge, std::ostringstream& description) {
        auto& members = forge.members;
        std::size_t at = 0;
        switch (upTo(2)) {
        case 0:
            break;
        case 1: {
            auto document = std::ranges::find(members, "document.json", &ForgedMember::name);
            at = document == members.end() ? 0 : static_cast<std::size_t>(document - members.begin()) + 1;
            break;
        }
        default:
            at = upTo(members.size());
            members.insert(members.begin() + static_cast<std::ptrdiff_t>(at), validMember("images/E.png"));
            ++at;
            break;
        }
        auto member = validMember("");
        auto before = at == 0 ? std::string() : members[at - 1].name;
        if (chance(0.7)) {
            auto crc = fixture::crc32Of(pick<std::string>({"", before}));
            member.localExtra = member.centralExtra = unicodePathField(1, crc, "pages/E.json");
        }
        members.insert(members.begin() + static_cast<std::ptrdiff_t>(at), member);
        description << std::dec << "an empty name at " << at << ", after " << quoted(before) << ", with extra fields "
                    << quoted(member.centralExtra);
    }

    // New fields in place of a header's, or after them, in the local header, the directory entry, or both.
    void changeExtraFields(const ArchiveForge& forge, ForgedMember& member, std::ostringstream& description) {
        bool replaces = chance(0.5);
        auto headers = upTo(2);
        for (bool inLocalHeader : {true, false}) {
            if (headers == (inLocalHeader ? 1u : 0u)) {
                continue;
            }
            std::string fields;
            for (auto count = upTo(2); count > 0; --count) {
                fields += anyExtraField(member, forge.members, inLocalHeader);
            }
            auto& extra = inLocalHeader ? member.localExtra : member.centralExtra;
            extra = replaces ? fields : extra + fields;
            description << (inLocalHeader ? "local" : "central") << " extra fields " << quoted(extra) << " ";
        }
    }

    // The same field of the other header of the member, or of the other record of the end.
    static std::optional<std::string> twinOf(const std::string& field) {
        for (auto [one, other] : {std::pair{"local[", "central["}, std::pair{"central[", "local["},
                                  std::pair{"end.", "zip64End."}, std::pair{"zip64End.", "end."}}) {
            if (field.starts_with(one)) {
                return other + field.substr(std::string(one).size());
            }
        }
        return std::nullopt;
    }

    std::uint64_t changedNumber(const ForgedArchive& archive, const fixture::ForgedField& field) {
        auto old = archive.get(field.name);
        auto mostBit = 8 * field.width - 1;
        auto twin = twinOf(field.name);
        switch (upTo(7)) {
        case 0:
            return old ^ (std::uint64_t{1} << upTo(mostBit));
        case 1:
            return old + 1;
        case 2:
            return old - 1;
        case 3:
            return 0;
        case 4:
            return ~std::uint64_t{0};
        case 5:
            return pick<std::uint64_t>({0, 1, 2, 8, 9, 12, 14, 20, 45, 63, 99, 0x800, 0x0300, 0x031E, 0x0B00, 0xFFFF});
        case 6:
            return twin && hasField(archive, *twin) ? archive.get(*twin) : old ^ 1;
        default:
            return upTo(~std::uint64_t{0});
        }
    }

    static bool hasField(const ForgedArchive& archive, const std::string& name) {
        return std::ranges::find(archive.fields, name, &fixture::ForgedField::name) != archive.fields.end();
    }

    // A number, or a byte of a name, an extra field, data or a comment; the same field of the other header too, at
    // times, so that the change passes their comparison.
    // The family of a change to the field: a field of a member's local header, data or descriptor, of a directory
    // entry, or of the end records.
    static std::string familyOfField(const std::string& field) {
        if (field.starts_with("central[")) {
            return "field of an entry";
        }
        if (field.starts_with("end.") || field.starts_with("zip64End.") || field.starts_with("locator.")) {
            return "field of the end records";
        }
        return "field of a member's record";
    }

    // Returns the change's family.
    std::string changeAField(ForgedArchive& archive, std::ostringstream& description) {
        std::vector<fixture::ForgedField> fields;
        std::ranges::copy_if(archive.fields, std::back_inserter(fields),
                             [](const auto& field) { return field.width > 0; });
        auto field = pick(fields);
        auto twin = twinOf(field.name);
        bool changesTwin = twin && hasField(archive, *twin) && chance(0.4);
        description << "; " << field.name << (changesTwin ? " and " + *twin : "");
        if (field.isNumber) {
            auto value = changedNumber(archive, field);
            description << " " << archive.get(field.name) << " -> ";
            archive.set(field.name, value);
            description << archive.get(field.name);
            if (changesTwin) {
                archive.set(*twin, value);
            }
            return familyOfField(field.name);
        }
        auto position = upTo(field.width - 1);
        auto byte = pick<char>({'\0', '/', '\\', '.', ' ', 'A', ';', '0', '\x13', '\x7f', '\x80', '\xc3', '\xff'});
        description << ": byte " << position << " -> " << static_cast<int>(static_cast<unsigned char>(byte));
        archive.bytes[field.offset + position] = byte;
        if (changesTwin && archive.field(*twin).width == field.width) {
            archive.bytes[archive.field(*twin).offset + position] = byte;
        }
        return familyOfField(field.name);
    }

    // Zeros, random bytes, a signature of a record, or a copy of the bytes before the offset (or at the start).
    std::string insertedBytes(const std::string& bytes, std::size_t offset) {
        switch (upTo(3)) {
        case 0:
            return std::string(1 + upTo(3), '\0');
        case 1:
            return randomBytes(1 + upTo(7));
        case 2:
            return pick<std::string>({"PK\x03\x04", "PK\x01\x02", "PK\x05\x06", "PK\x07\x08", "PK\x06\x06"});
        default: {
            auto length = 1 + upTo(15);
            return bytes.substr(offset >= length ? offset - length : 0, length);
        }
        }
    }

    // Bytes inserted or deleted anywhere, or zeros after the end record up to unzip's reach for it or one beyond.
    // Returns the change's family.
    std::string insertOrDeleteBytes(ForgedArchive& archive, std::ostringstream& description) {
        auto& bytes = archive.bytes;
        switch (upTo(2)) {
        case 0: {
            auto offset = upTo(bytes.size());
            auto inserted = insertedBytes(bytes, offset);
            bytes.insert(offset, inserted);
            description << "; " << quoted(inserted) << " inserted at " << offset;
            return "bytes inserted";
        }
        case 1: {
            auto offset = upTo(bytes.size() - 1);
            auto length = std::min<std::uint64_t>(1 + upTo(3), bytes.size() - offset);
            bytes.erase(offset, length);
            description << "; " << length << " bytes deleted at " << offset;
            return "bytes deleted";
        }
        default: {
            auto end = bytes.rfind(std::string("PK\x05\x06", 4));
            auto tail = end == std::string::npos ? 0 : bytes.size() - end;
            auto beyondReach = tail < 66'001 ? 66'001 - tail : 1;
            auto zeros = pick<std::uint64_t>({1, 100, beyondReach - 1, beyondReach});
            bytes.append(zeros, '\0');
            description << "; " << zeros << " zeros appended";
            return "zeros appended";
        }
        }
    }

    std::uint64_t seed_;
    std::mt19937_64 random_;
};

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value ? std::strtoull(value, nullptr, 0) : fallback;
}

// What the test's own environment holds while unzip runs, none of which dump's unzip may see: a locale that is not
// UTF-8, in which unzip would write names marked as UTF-8 otherwise, and options that would have it junk folders or
// write names in lowercase (UNZIPOPT counts only without UNZIP).
struct CallerEnvironment {
    const char* name;
    std::vector<std::pair<std::string, std::optional<std::string>>> variables;
};

const std::vector<CallerEnvironment> callerEnvironments{
    {"LANG=C", {{"LANG", "C"}, {"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}}},
    {"UNZIP=-j", {{"UNZIP", "-j"}}},
    {"UNZIPOPT=-LL", {{"UNZIP", std::nullopt}, {"UNZIPOPT", "-LL"}}},
};

// A name for the variant's file, such as a user's document may have, and the name of another archive beside it where
// the name would be a pattern to unzip, which would then read that archive: what dump gives unzip must not depend on
// the path.
struct DocumentName {
    std::string name;
    std::optional<std::string> matchedByIt;
};

DocumentName documentNameFor(std::uint64_t number, const std::string& slot) {
    switch (number % 4) {
    case 0:
        return {"variant" + slot + ".sketch", std::nullopt};
    case 1:
        return {"variant[" + slot + "].sketch", "variant" + slot + ".sketch"};
    case 2:
        return {"variant" + slot + "*?.sketch", "variant" + slot + "xy.sketch"};
    default:
        return {"-variant " + slot + " \xc3\xa9\n.sketch", std::nullopt};
    }
}

// An archive unzip would write another member of, were it to read it in place of the variant.
const ForgedArchive& decoyArchive() {
    static const auto decoy = ArchiveForge({fixture::forgedFile("decoy.json", "{}")}).forge();
    return decoy;
}

// How often the variants of one family were made, passed and refused.
struct FamilyCount {
    std::uint64_t generated = 0;
    std::uint64_t accepted = 0;
    std::uint64_t refused = 0;
};

// What unzip is told to extract: every member, or what dump extracts, of which only the members it may extract are
// copied for it and held to how unzip spells their names.
struct Selection {
    const char* name;
    UnzipSelection selection;
};

const std::vector<Selection> selections{
    {"every member", UnzipSelection::everyMember()},
    {"dump's members", UnzipSelection::documentMembers()},
};

// A variant the check passed, read as dump reads a document, waiting for unzip.
struct PassedVariant {
    std::uint64_t number = 0;
    std::string description;
    std::unique_ptr<DocumentArchive> archive;
    fs::path folder;
};

// Runs the check and unzip on the variants of one seed, counting what the check did and where unzip disagrees.
class AgreementRun {
public:
    AgreementRun(std::uint64_t seed, const fs::path& folder) : seed_(seed), folder_(folder), variants_(seed) {}

    std::uint64_t accepted = 0;
    std::uint64_t refused = 0;
    std::uint64_t unchanged = 0;
    std::uint64_t emptyNames = 0;
    std::uint64_t disagreements = 0;
    std::map<std::string, std::uint64_t> refusedByRule;
    std::map<std::string, FamilyCount> families;
    std::vector<std::uint64_t> acceptedUnder = std::vector<std::uint64_t>(callerEnvironments.size());
    std::vector<std::uint64_t> acceptedFor = std::vector<std::uint64_t>(selections.size());

    // Checks the variants of the numbers from `first` on, until as many as run at once have passed or `end` is
    // reached, then has unzip unpack those that passed, all at once, under the environment and for the selection.
    // Returns the next number.
    std::uint64_t runBatch(std::uint64_t first, std::uint64_t end, std::size_t environment, std::size_t selection) {
        const auto& caller = callerEnvironments[environment];
        fixture::ScopedEnvironment scoped;
        for (const auto& [name, value] : caller.variables) {
            scoped.set(name, value);
        }
        std::vector<PassedVariant> passed;
        auto number = first;
        for (; number < end && passed.size() < runsAtOnce_; ++number) {
            check(number, selections[selection].selection, passed);
        }
        acceptedUnder[environment] += passed.size();
        acceptedFor[selection] += passed.size();
        compare(passed, caller.name, selections[selection]);
        return number;
    }

private:
    // The variant is written anew into its slot, which ext4 would otherwise flush first, under a name a document may
    // have, and read and checked as dump reads and checks the document.
    void check(std::uint64_t number, const UnzipSelection& selection, std::vector<PassedVariant>& passed) {
        auto variant = variants_.make(number);
        auto slot = std::to_string(passed.size());
        const auto [name, matchedByIt] = documentNameFor(number, slot);
        auto path = folder_ / name;
        fs::remove(path);
        variant.archive.write(path);
        if (matchedByIt) {
            fs::remove(folder_ / *matchedByIt);
            decoyArchive().write(folder_ / *matchedByIt);
        }
        variant.description += "; named " + quoted(name);
        auto archive = std::make_unique<DocumentArchive>(path, folder_, selection);
        unchanged += variant.unchanged ? 1 : 0;
        emptyNames += variant.hasEmptyName ? 1 : 0;
        for (const auto& family : variant.families) {
            ++families[family].generated;
        }
        try {
            archive->check(bound_);
            EXPECT_FALSE(variant.hasEmptyName) << "Variant " << number << " of seed " << seed_
                                               << " holds an empty name, yet passed: " << variant.description;
            ++accepted;
            countFamilies(variant, &FamilyCount::accepted);
            passed.push_back(
                {number, std::move(variant.description), std::move(archive), folder_ / ("unpacked" + slot)});
        } catch (const quarveltool::RefusedArchiveError& error) {
            ++refused;
            countFamilies(variant, &FamilyCount::refused);
            ++refusedByRule[std::string(quarveltool::DocumentArchiveRules::name(error.rule()))];
            EXPECT_FALSE(variant.unchanged)
                << "Variant " << number << " of seed " << seed_ << " is valid, yet refused: " << error.report()
                << "\n  " << variant.description;
        }
    }

    void countFamilies(const ArchiveVariants::Variant& variant, std::uint64_t FamilyCount::*outcome) {
        for (const auto& family : variant.families) {
            ++(families[family].*outcome);
        }
    }

    // Unzips each variant on a thread of its own, all at once, and reports where unzip disagrees with the check.
    void compare(std::vector<PassedVariant>& passed, const char* environment, const Selection& selection) {
        std::vector<std::future<std::string>> failures;
        for (auto& variant : passed) {
            fs::remove_all(variant.folder);
            failures.push_back(
                std::async(std::launch::async, [&variant] { return unzipFailure(*variant.archive, variant.folder); }));
        }
        for (std::size_t index = 0; index < passed.size(); ++index) {
            const auto& variant = passed[index];
            auto difference = disagreement(variant.archive->contents(), failures[index].get(), variant.folder);
            if (!difference.empty() && ++disagreements <= 10) {
                ADD_FAILURE() << "Variant " << variant.number << " of seed " << seed_ << " under " << environment
                              << " for " << selection.name << ": " << variant.description << "\n  " << difference;
            }
        }
    }

    const std::size_t runsAtOnce_ = std::max(2u, std::thread::hardware_concurrency());
    // Far above what the variants expand to, so that only what unzip would read otherwise is refused.
    const GenerousBound bound_{.amount = std::uint64_t{4} << 20, .ratio = 0};
    std::uint64_t seed_;
    fs::path folder_;
    ArchiveVariants variants_;
};

std::string percentOf(std::uint64_t part, std::uint64_t whole) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << 100.0 * static_cast<double>(part) / static_cast<double>(whole) << "%";
    return text.str();
}

// Every family of variants was made, and both passed and refused, but the valid ones, which all pass: a family that
// the variants stopped making, or that the check always refuses or never refuses, is no longer tried.
void expectEveryFamilyTried(const std::map<std::string, FamilyCount>& counted) {
    for (const auto& family : ArchiveVariants::families) {
        auto found = counted.find(family);
        auto count = found == counted.end() ? FamilyCount{} : found->second;
        EXPECT_GT(count.generated, 0u) << family << " was never made";
        EXPECT_GT(count.accepted, 0u) << family << " was never passed";
        if (family == ArchiveVariants::unchangedFamily) {
            EXPECT_EQ(count.refused, 0u) << family;
        } else {
            EXPECT_GT(count.refused, 0u) << family << " was never refused";
        }
    }
    for (const auto& [family, count] : counted) {
        EXPECT_NE(std::ranges::find(ArchiveVariants::families, family), ArchiveVariants::families.end())
            << family << " is made but not listed";
    }
}

// Changes at random the systems, attributes, names and extra fields of the members of small archives, the fields of
// both headers and of the end records, and inserts and deletes bytes. Where the check passes a variant, unzip, run as
// dump runs it under each of the environments in turn, for every member and for dump's members in turn, exits 0 having
// written exactly the members and bytes the check counted and decided it may extract; every valid variant passes, and
// none that holds an empty name.
// QUARVEL_ARCHIVE_VARIANTS and QUARVEL_ARCHIVE_SEED make other variants than the ones every run tries.
TEST(DocumentArchiveUnzipAgreement, UnzipWritesWhatTheCheckCountedOfEveryArchiveItPasses) {
    auto seed = fromEnvironment("QUARVEL_ARCHIVE_SEED", 0x5eed);
    auto count = fromEnvironment("QUARVEL_ARCHIVE_VARIANTS", 3'000);
    fixture::TemporaryFolder folder;
    AgreementRun run(seed, folder.path());
    for (std::uint64_t number = 0, batch = 0; number < count; ++batch) {
        number = run.runBatch(number, count, batch % callerEnvironments.size(),
                              batch / callerEnvironments.size() % selections.size());
    }
    std::ostringstream rules;
    for (const auto& [rule, times] : run.refusedByRule) {
        rules << " " << rule << " " << times;
    }
    std::ostringstream families;
    for (const auto& [family, counted] : run.families) {
        families << "\n  " << family << ": " << counted.generated << " made, " << counted.accepted << " passed, "
                 << counted.refused << " refused";
    }
    std::printf(
        "Of %llu variants of seed %llu (%llu unchanged, %llu with an empty name), %s accepted, %s refused:%s%s\n",
        static_cast<unsigned long long>(count), static_cast<unsigned long long>(seed),
        static_cast<unsigned long long>(run.unchanged), static_cast<unsigned long long>(run.emptyNames),
        percentOf(run.accepted, count).c_str(), percentOf(run.refused, count).c_str(), rules.str().c_str(),
        families.str().c_str());
    RecordProperty("accepted", static_cast<int>(run.accepted));
    RecordProperty("refused", static_cast<int>(run.refused));
    EXPECT_EQ(run.disagreements, 0u) << "of " << run.accepted << " variants passed";
    // Valid variants, which must all pass, variants with an empty name, which none may, and both outcomes are common,
    // so that no side goes untried.
    EXPECT_GT(run.unchanged, count / 50);
    EXPECT_GT(run.emptyNames, count / 100);
    EXPECT_GT(run.accepted, count / 10);
    EXPECT_GT(run.refused, count / 10);
    expectEveryFamilyTried(run.families);
    for (std::size_t environment = 0; environment < callerEnvironments.size(); ++environment) {
        EXPECT_GT(run.acceptedUnder[environment], 0u) << callerEnvironments[environment].name;
    }
    for (std::size_t selection = 0; selection < selections.size(); ++selection) {
        EXPECT_GT(run.acceptedFor[selection], 0u) << selections[selection].name;
    }
}

} // namespace
