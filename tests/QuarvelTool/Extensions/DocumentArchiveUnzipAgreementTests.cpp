// Unzip itself, run as dump runs it, against what the archive check counted: wherever the check passes an archive,
// unzip writes exactly the members and bytes the check counted.

#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"
#include "QuarvelTool/Models/RefusedDocumentError.hpp"

#include "QuarvelTool/ArchiveForge.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"
#include "Support/CorpusDocument.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Process.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <iomanip>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using quarveltool::DocumentArchiveExpansion;
using quarveltool::GenerousBound;

using fixture::ArchiveForge;
using fixture::DataDescriptor;
using fixture::ForgedArchive;

// How a program run without a terminal ended, and what it printed.
struct ProgramRun {
    bool timedOut = false;
    bool exited = false;
    // The exit status, or the number of the signal that ended the program.
    int status = 0;
    std::string output;

    bool succeeded() const { return !timedOut && exited && status == 0; }

    std::string summary() const {
        std::ostringstream text;
        if (timedOut) {
            text << "ran out of time: ";
        } else {
            text << (exited ? "exited with " : "ended by signal ") << status << ": ";
        }
        text << output;
        return text.str();
    }
};

// A program that waits on something is killed with its session after this long, and fails the test.
constexpr auto runTimeLimit = std::chrono::seconds(20);

// A program to run as dump runs unzip: through platform::Process, so in a session of its own with no controlling
// terminal and its standard input /dev/null, with every file it writes limited to fileSizeLimit bytes.
struct Command {
    std::vector<std::string> arguments;
    std::uint64_t fileSizeLimit = 0;
};

Command unzipCommand(const fs::path& archive, const fs::path& folder, std::uint64_t fileSizeLimit) {
    return {{"/usr/bin/unzip", "-d", folder.string(), archive.string()}, fileSizeLimit};
}

// Runs the programs all at once and collects how each ended and what it printed; one still running once the time is
// up is killed with its session.
std::vector<ProgramRun> runWithoutTerminal(const std::vector<Command>& commands) {
    using platform::Process;
    std::vector<std::shared_ptr<Process>> processes;
    std::vector<std::future<Process::Termination>> ends;
    for (const auto& command : commands) {
        auto ended = std::make_shared<std::promise<Process::Termination>>();
        ends.push_back(ended->get_future());
        processes.push_back(Process::launch(
            command.arguments.front(), {command.arguments.begin() + 1, command.arguments.end()},
            [ended](Process::Termination termination) { ended->set_value(std::move(termination)); },
            {.fileSizeLimit = command.fileSizeLimit}));
    }
    auto deadline = std::chrono::steady_clock::now() + runTimeLimit;
    std::vector<ProgramRun> runs(commands.size());
    for (std::size_t index = 0; index < commands.size(); ++index) {
        runs[index].timedOut = ends[index].wait_until(deadline) != std::future_status::ready;
        if (runs[index].timedOut) {
            ::kill(-processes[index]->processIdentifier(), SIGKILL);
        }
        auto termination = ends[index].get();
        runs[index].exited = termination.reason == Process::Termination::Reason::exit;
        runs[index].status = termination.status;
        runs[index].output = termination.standardOutput + termination.standardError;
    }
    return runs;
}

// A folder's contents as unzip wrote them, relative to it: files with their sizes, folders ending with "/", and
// anything else.
struct Written {
    std::vector<std::pair<std::string, std::uint64_t>> files;
    std::set<std::string> folders;
    std::vector<std::string> others;

    bool operator==(const Written&) const = default;
};

void collect(const fs::path& root, const fs::path& folder, Written& written) {
    // Unzip gives folders the modes the archive gives them, which may lock out their owner.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::directory_iterator(folder)) {
        auto name = entry.path().lexically_relative(root).string();
        auto status = entry.symlink_status();
        if (fs::is_directory(status)) {
            written.folders.insert(name + "/");
            collect(root, entry.path(), written);
        } else if (fs::is_regular_file(status)) {
            written.files.emplace_back(name, fs::file_size(entry.path()));
        } else {
            written.others.push_back(name);
        }
    }
}

Written writtenBelow(const fs::path& folder) {
    Written written;
    if (fs::exists(folder)) {
        collect(folder, folder, written);
    }
    std::ranges::sort(written.files);
    std::ranges::sort(written.others);
    return written;
}

// What unzip is to write for the members the check counted: every file, every folder member, and the folders that
// hold them.
Written expectedFrom(const DocumentArchiveExpansion::Contents& contents) {
    Written expected;
    for (const auto& member : contents.members) {
        if (member.name.ends_with('/')) {
            expected.folders.insert(member.name);
        } else {
            expected.files.emplace_back(member.name, member.size);
        }
        for (auto slash = member.name.find('/'); slash != std::string::npos && slash + 1 < member.name.size();
             slash = member.name.find('/', slash + 1)) {
            expected.folders.insert(member.name.substr(0, slash + 1));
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
        text << quoted(name) << " (neither file nor folder), ";
    }
    return text.str();
}

// Where unzip, having run into the folder, and the check part on the archive, what each did; empty where they agree.
// A file with no end record passes the check with no member: unzip must then write nothing, whatever it says.
std::string disagreement(const DocumentArchiveExpansion::Contents& contents, const ProgramRun& run,
                         const fs::path& folder) {
    auto written = writtenBelow(folder);
    auto expected = expectedFrom(contents);
    bool agrees = contents.members.empty() ? written == Written{} : run.succeeded() && written == expected;
    if (agrees) {
        return "";
    }
    return "unzip " + run.summary() + "\n  wrote:   " + describe(written) + "\n  counted: " + describe(expected);
}

std::string unzipDisagreement(const fs::path& archive, const DocumentArchiveExpansion::Contents& contents,
                              const fs::path& folder) {
    fs::remove_all(folder);
    auto run = runWithoutTerminal({unzipCommand(archive, folder, contents.allowedSize)}).front();
    return disagreement(contents, run, folder);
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
            auto contents = DocumentArchiveExpansion::check(document, DocumentArchiveExpansion::bound);
            EXPECT_FALSE(contents.members.empty());
            auto difference = unzipDisagreement(document, contents, folder / "unpacked");
            EXPECT_TRUE(difference.empty()) << difference;
        } catch (const quarveltool::RefusedDocumentError& error) {
            ADD_FAILURE() << error.message();
        }
    }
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
        // Zip runs in the source folder, which a shell enters first.
        std::vector<std::string> arguments{"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", source.string(),
                                           "/usr/bin/zip", "-q", "-r"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {archive.string(), "document.json", "meta.json", "pages", "previews"});
        SCOPED_TRACE(options.empty() ? "zip's own extra fields" : options.front());
        auto zip = runWithoutTerminal({{arguments, std::uint64_t{1} << 30}}).front();
        ASSERT_TRUE(zip.succeeded()) << zip.summary();
        try {
            auto contents = DocumentArchiveExpansion::check(archive, DocumentArchiveExpansion::bound);
            EXPECT_EQ(contents.members.size(), 5u);
            auto difference = unzipDisagreement(archive, contents, folder / "unpacked");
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

// What the directory of a forged archive lists, as the check would count it were it to pass the archive.
DocumentArchiveExpansion::Contents listedIn(const ForgedArchive& archive) {
    DocumentArchiveExpansion::Contents listed;
    for (std::size_t index = 0;; ++index) {
        auto record = "central[" + std::to_string(index) + "]";
        if (std::ranges::find(archive.fields, record + ".name", &fixture::ForgedField::name) == archive.fields.end()) {
            return listed;
        }
        const auto& name = archive.field(record + ".name");
        listed.members.push_back({archive.bytes.substr(name.offset, name.width), archive.get(record + ".size")});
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
        EXPECT_THROW(DocumentArchiveExpansion::check(path, DocumentArchiveExpansion::bound),
                     quarveltool::RefusedDocumentError);
        EXPECT_FALSE(unzipDisagreement(path, listedIn(archive), folder / "unpacked").empty());
    }
}

// Makes variants of a small archive: a valid one of 2 to 4 members, stored and deflated, some with data descriptors,
// some in zip64 form, then up to three of its fields changed at random. A variant depends on its number alone.
class ArchiveVariants {
public:
    explicit ArchiveVariants(std::uint64_t seed) : seed_(seed) {}

    struct Variant {
        ForgedArchive archive;
        std::string description;
    };

    Variant make(std::uint64_t number) {
        random_.seed(seed_ + number);
        std::ostringstream description;
        auto archive = randomArchive(description);
        // Now and then none, for what is valid to be tried in every form too.
        auto changes = chance(0.05) ? 0 : 1 + upTo(2);
        for (std::uint64_t change = 0; change < changes; ++change) {
            changeAField(archive, description);
        }
        return {std::move(archive), description.str()};
    }

private:
    template <class Value> Value pick(const std::vector<Value>& values) {
        return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random_)];
    }

    bool chance(double probability) { return std::bernoulli_distribution(probability)(random_); }

    std::uint64_t upTo(std::uint64_t most) { return std::uniform_int_distribution<std::uint64_t>(0, most)(random_); }

    std::string randomContent() {
        auto size = upTo(300);
        std::string content;
        if (chance(0.5)) {
            while (content.size() < size) {
                content += R"({"_class":"page","name":"P)" + std::to_string(upTo(9)) + R"("},)";
            }
            content.resize(size);
        } else {
            for (std::uint64_t index = 0; index < size; ++index) {
                content += static_cast<char>(upTo(255));
            }
        }
        return content;
    }

    ForgedArchive randomArchive(std::ostringstream& description) {
        std::vector<std::string> names{"document.json", "meta.json",    "user.json", "pages/P1.json",
                                       "pages/P2.json", "images/0.png", "pages/",    "images/"};
        std::shuffle(names.begin(), names.end(), random_);
        names.resize(2 + upTo(2));
        ArchiveForge forge({});
        for (const auto& name : names) {
            auto member =
                name.ends_with('/')
                    ? fixture::forgedFolder(name)
                    : fixture::forgedFile(name, randomContent(),
                                          pick<std::uint16_t>({fixture::storedMethod, fixture::deflatedMethod}));
            member.descriptor = pick<DataDescriptor>({DataDescriptor::none, DataDescriptor::none, DataDescriptor::none,
                                                      DataDescriptor::bytes12, DataDescriptor::bytes16,
                                                      DataDescriptor::bytes20, DataDescriptor::bytes24});
            member.zip64 = chance(0.2);
            description << name << " (method " << member.method << ", " << member.content.size()
                        << " bytes, descriptor of " << fixture::lengthOf(member.descriptor)
                        << (member.zip64 ? ", zip64" : "") << "); ";
            forge.members.push_back(member);
        }
        forge.zip64End = chance(0.2);
        if (chance(0.2)) {
            forge.comment = "comment " + std::to_string(upTo(1000));
        }
        description << (forge.zip64End ? "zip64 end record; " : "") << "comment of " << forge.comment.size()
                    << " bytes";
        return forge.forge();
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
    void changeAField(ForgedArchive& archive, std::ostringstream& description) {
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
            return;
        }
        auto position = upTo(field.width - 1);
        auto byte = pick<char>({'\0', '/', '\\', '.', ' ', 'A', '\x7f', '\x80', '\xff'});
        description << ": byte " << position << " -> " << static_cast<int>(static_cast<unsigned char>(byte));
        archive.bytes[field.offset + position] = byte;
        if (changesTwin && archive.field(*twin).width == field.width) {
            archive.bytes[archive.field(*twin).offset + position] = byte;
        }
    }

    std::uint64_t seed_;
    std::mt19937_64 random_;
};

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value ? std::strtoull(value, nullptr, 0) : fallback;
}

// A variant the check passed, waiting for unzip.
struct PassedVariant {
    std::uint64_t number = 0;
    std::string description;
    DocumentArchiveExpansion::Contents contents;
    fs::path archive;
    fs::path folder;
};

// Changes at random fields of both headers and of the end records of small archives. Where the check passes a
// variant, unzip, run as dump runs it, exits 0 having written exactly the members and bytes the check counted. Unzip
// runs on as many variants at once as the machine has threads. QUARVEL_ARCHIVE_VARIANTS and QUARVEL_ARCHIVE_SEED make
// other variants than the ones every run tries.
TEST(DocumentArchiveUnzipAgreement, UnzipWritesWhatTheCheckCountedOfEveryArchiveItPasses) {
    auto seed = fromEnvironment("QUARVEL_ARCHIVE_SEED", 0x5eed);
    auto count = fromEnvironment("QUARVEL_ARCHIVE_VARIANTS", 1'200);
    const GenerousBound bound{.amount = std::uint64_t{1} << 20, .ratio = 0};
    const std::size_t runsAtOnce = std::max(2u, std::thread::hardware_concurrency());
    fixture::TemporaryFolder folder;
    ArchiveVariants variants(seed);
    std::uint64_t accepted = 0;
    std::uint64_t refused = 0;
    std::uint64_t disagreements = 0;
    std::vector<PassedVariant> passed;
    auto unzipPassed = [&] {
        std::vector<Command> commands;
        for (const auto& variant : passed) {
            fs::remove_all(variant.folder);
            commands.push_back(unzipCommand(variant.archive, variant.folder, variant.contents.allowedSize));
        }
        auto runs = runWithoutTerminal(commands);
        for (std::size_t index = 0; index < passed.size(); ++index) {
            auto difference = disagreement(passed[index].contents, runs[index], passed[index].folder);
            if (!difference.empty() && ++disagreements <= 10) {
                ADD_FAILURE() << "Variant " << passed[index].number << " of seed " << seed << ": "
                              << passed[index].description << "\n  " << difference;
            }
        }
        passed.clear();
    };
    for (std::uint64_t number = 0; number < count; ++number) {
        auto variant = variants.make(number);
        auto slot = std::to_string(passed.size());
        auto archive = folder / ("variant" + slot + ".sketch");
        // Written anew rather than over the last one, which ext4 would flush first.
        fs::remove(archive);
        variant.archive.write(archive);
        try {
            auto contents = DocumentArchiveExpansion::check(archive, bound);
            ++accepted;
            passed.push_back({number, variant.description, contents, archive, folder / ("unpacked" + slot)});
        } catch (const quarveltool::RefusedDocumentError&) {
            ++refused;
        }
        if (passed.size() == runsAtOnce || number + 1 == count) {
            unzipPassed();
        }
    }
    RecordProperty("accepted", static_cast<int>(accepted));
    RecordProperty("refused", static_cast<int>(refused));
    EXPECT_EQ(disagreements, 0u) << "of " << accepted << " variants passed";
    // Both outcomes are common, so that neither side of the comparison goes untried.
    EXPECT_GT(accepted, count / 10);
    EXPECT_GT(refused, count / 10);
}

} // namespace
