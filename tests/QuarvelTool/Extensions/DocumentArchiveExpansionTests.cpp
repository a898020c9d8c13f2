/*
 * Forges zip archives, writes each to a temporary Document.sketch and runs the archive check on
 * it. A refusal arrives as a RefusedArchiveError, whose message, rule and member the tests
 * compare; a pass returns the members and the compressed, expanded and allowed sizes. Refused
 * archives come from a shared fixture table, while the accepted ones are listed here and supply
 * their own expected values. Further tests hold reports, advice and the documentation page to the
 * list of rules, so a new rule has to be entered in more than one place.
 */
#include "QuarvelTool/Extensions/DocumentArchiveExpansion.hpp"
#include "QuarvelTool/Models/RefusedArchiveError.hpp"

#include "QuarvelTool/ArchiveCheck.hpp"
#include "QuarvelTool/ArchiveForge.hpp"
#include "QuarvelTool/RefusedArchives.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using quarveltool::DocumentArchiveExpansion;
using quarveltool::DocumentArchiveRule;
using quarveltool::DocumentArchiveRules;
using quarveltool::GenerousBound;
using quarveltool::RefusedArchiveError;

using fixture::ArchiveForge;
using fixture::DataDescriptor;
using fixture::forgedFile;
using fixture::forgedFolder;
using fixture::ForgedMember;
constexpr std::uint16_t stored = fixture::storedMethod;
constexpr std::uint16_t deflated = fixture::deflatedMethod;

using MemberSizes = std::vector<std::pair<std::string, std::uint64_t>>;

// Archives that break different structural rules share this one text, so a test that has to tell
// the rules apart must look at the refusal's rule as well.
std::string damagedRefusal(const std::filesystem::path& archive) {
    return "The document “" + archive.string() +
           "” is not unpacked: its table of contents is damaged, or its document files are stored in an unknown way.";
}

// Only the two ends of the message are compared, because the sizes between them depend on the
// archive and on how well its data were deflated.
bool isExpansionRefusal(const std::string& message, const std::filesystem::path& archive) {
    return message.starts_with("The document “" + archive.string() +
                               "” is not unpacked: its document files expand from ") &&
           message.ends_with(", far more than any document needs.");
}

// The check's refusal of the archive, or none.
std::optional<RefusedArchiveError> refusalOf(const std::filesystem::path& archive, const GenerousBound& bound) {
    // Only a refusal is turned into a value. Any other exception leaves this function and fails
    // the calling test, so an unexpected error is not mistaken for a refusal.
    try {
        fixture::checkArchiveAt(archive, bound);
        return std::nullopt;
    } catch (const RefusedArchiveError& error) {
        return error;
    }
}

// The pairs keep the order of the members, so comparing two lists also checks that the members are
// reported in the expected order.
MemberSizes sizesOf(const std::vector<DocumentArchiveExpansion::Member>& members) {
    MemberSizes sizes;
    for (const auto& member : members) {
        sizes.emplace_back(member.name, member.size);
    }
    return sizes;
}

// Each archive breaks one rule, and the check names that rule: a check that let it pass, or that met another rule
// first, fails the case.
TEST(DocumentArchiveExpansion, RefusesEveryArchiveThatUnzipCouldReadOtherwiseNamingTheRuleItBreaks) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    for (const auto& refused : fixture::refusedArchives()) {
        SCOPED_TRACE(refused.kind);
        refused.forge().write(path);
        auto refusal = refusalOf(path, DocumentArchiveExpansion::bound);
        // The assertion ends the whole test at the first archive that passes, since the lines
        // below read the optional and need a value in it. The trace gives the kind of archive.
        ASSERT_TRUE(refusal) << "passed";
        EXPECT_EQ(refusal->message(), damagedRefusal(path));
        // The rules are compared by name so that a failure prints readable words instead of enum
        // values.
        EXPECT_EQ(DocumentArchiveRules::name(refusal->rule()), DocumentArchiveRules::name(refused.rule));
    }
}

// The rules that the table of refused archives leaves to other tests: the bound and the document's members, here, and
// the limit unzip runs under, through dump.
TEST(DocumentArchiveExpansion, EveryRuleHasARefusedArchiveThatBreaksItAlone) {
    const auto refused = fixture::refusedArchives();
    // The loop runs over the full rule list, so a rule added there without a refused archive fails
    // here until the table gets one or the rule joins the exceptions below.
    for (auto rule : DocumentArchiveRules::all()) {
        if (rule == DocumentArchiveRule::expansionBound || rule == DocumentArchiveRule::documentAtTop ||
            rule == DocumentArchiveRule::documentPages || rule == DocumentArchiveRule::fileSizeLimit) {
            continue;
        }
        EXPECT_TRUE(std::ranges::any_of(refused, [&](const auto& archive) { return archive.rule == rule; }))
            << DocumentArchiveRules::name(rule);
    }
}

// The page on hostile input lists every rule under its name, in the words the log gives it.
TEST(DocumentArchiveExpansion, ThePageOnHostileInputListsEveryRule) {
    // The docs folder is looked up beside the examples folder. The macro must not end in a slash,
    // as parent_path would then only strip the slash and the path would lead into the examples
    // folder.
    auto page =
        platform::fs::readFile(std::filesystem::path(QUARVEL_EXAMPLES_DIR).parent_path() / "docs" / "hostile-input.md");
    for (auto rule : DocumentArchiveRules::all()) {
        // The whole table row is searched for as exact text, so a change to a rule's name or
        // statement needs the same change in the page.
        auto row = "| `" + std::string(DocumentArchiveRules::name(rule)) + "` | " +
                   std::string(DocumentArchiveRules::statement(rule)) + " |";
        EXPECT_NE(page.find(row), std::string::npos) << row;
    }
}

// The log names the rule and the member it was met at, and says what to do; a long name is cut.
TEST(DocumentArchiveExpansion, ARefusalReportsItsRuleAndMember) {
    RefusedArchiveError refusal("/tmp/Document.sketch", "is not unpacked.", DocumentArchiveRule::localHeaderAgreement,
                                "pages/P1.json");
    EXPECT_EQ(refusal.report(),
              "The archive breaks the rule \u201Clocal-header-agreement\u201D at the member \u201Cpages/P1.json\u201D: "
              "Every local header gives its directory entry's name, flags and method, and its CRC and sizes, or zeros "
              "where a data descriptor follows. Save the document again from Sketch, or zip its files again with a "
              "common zip program.");
    // An empty member name stands for a rule that the archive breaks as a whole. The report then
    // leaves out the words about a member, and the colon follows the rule's name directly.
    RefusedArchiveError whole("/tmp/Document.sketch", "is not unpacked.", DocumentArchiveRule::endRecord, "");
    EXPECT_TRUE(whole.report().starts_with("The archive breaks the rule \u201Cend-record\u201D: The end record"));
}

// Zipping the files again helps where the archive's records are at fault, not where the names or what the data expand
// to are: each rule's advice says what does.
TEST(DocumentArchiveExpansion, ARefusalAdvisesWhatHelpsWithItsRule) {
    struct Case {
        DocumentArchiveRule rule;
        const char* advice;
    };
    const Case cases[] = {
        {DocumentArchiveRule::memberOrder,
         "Save the document again from Sketch, or zip its files again with a common zip program."},
        {DocumentArchiveRule::nameCharacters,
         "Zipping the files again keeps their names: give the member a name the rule allows, then zip the files again "
         "with a common zip program."},
        {DocumentArchiveRule::nameEncoding,
         "Zip the files again with a common zip program on Linux or macOS, which gives each name as its bytes stand."},
        {DocumentArchiveRule::expansionBound,
         "Zipping the files again does not make them smaller: remove what makes the document so large in Sketch, and "
         "save it again."},
        {DocumentArchiveRule::documentAtTop,
         "The document's folder was most likely zipped in place of its contents, or as “.”, which starts every name "
         "with “./”, or its document.json is misspelt: zip the files inside the folder by their names, as in “zip -r "
         "doc.sketch document.json meta.json pages”, with document.json at the top under that name, or save the "
         "document again from Sketch."},
        {DocumentArchiveRule::documentPages,
         "The pages folder was most likely left out, as zip leaves out what folders hold unless it is given -r, or the "
         "pages are misspelt: zip the files inside the document's folder again with their folders, as in “zip -r "
         "doc.sketch document.json meta.json pages”, each page named pages/<identifier>.json, or save the document "
         "again from Sketch."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DocumentArchiveRules::name(c.rule));
        RefusedArchiveError refusal("/tmp/Document.sketch", "is not unpacked.", c.rule, "pages/P1.json");
        // Only the end of the report is compared: the statement, one space and the advice. The
        // start, which names the rule and the member, has its own test above.
        EXPECT_TRUE(refusal.report().ends_with(std::string(DocumentArchiveRules::statement(c.rule)) + " " + c.advice))
            << refusal.report();
    }
    // This checks the advice in both directions for the full list. For memberOrder the right side
    // is true, so its advice must start with saving again; for nameEncoding it is false, so its
    // advice must start otherwise. A new rule whose name starts with "name-" falls into the second
    // group by itself.
    for (auto rule : DocumentArchiveRules::all()) {
        bool isAboutNames = DocumentArchiveRules::name(rule).starts_with("name-") ||
                            rule == DocumentArchiveRule::distinctNames || rule == DocumentArchiveRule::fileAsFolder;
        EXPECT_EQ(DocumentArchiveRules::advice(rule).starts_with("Save the document again"),
                  !isAboutNames && rule != DocumentArchiveRule::expansionBound &&
                      rule != DocumentArchiveRule::documentAtTop && rule != DocumentArchiveRule::documentPages)
            << DocumentArchiveRules::name(rule);
    }
}

// The change is made to the member descriptions before any bytes are forged, so a caller can still
// adjust the returned forge, for instance a single member or the end record.
ArchiveForge smallDocumentWithEachMember(const std::function<void(ForgedMember&)>& change) {
    ArchiveForge forge(fixture::smallDocumentMembers());
    for (auto& member : forge.members) {
        change(member);
    }
    return forge;
}

// The four descriptor sizes come from two choices. A CRC of 4 bytes with two sizes of 4 bytes
// makes 12, and with two sizes of 8 bytes 20; a leading signature of 4 bytes turns these into 16
// and 24.
ArchiveForge smallDocumentWithDescriptors(DataDescriptor descriptor) {
    return smallDocumentWithEachMember([=](ForgedMember& member) { member.descriptor = descriptor; });
}

// The forge is a function so that an archive is built when its case runs. Start-up then builds no
// megabyte members and calls no fixture code during static initialisation.
struct AcceptedArchive {
    const char* kind;
    std::function<ArchiveForge()> forge;
};

// Each entry is unusual in some way and still has to pass. The test works out the expected members
// and sizes from the forge itself, so an entry needs no figures of its own.
const AcceptedArchive acceptedArchives[] = {
    {"stored and deflated members", [] { return ArchiveForge(fixture::smallDocumentMembers()); }},
    {"12-byte descriptors", [] { return smallDocumentWithDescriptors(DataDescriptor::bytes12); }},
    {"16-byte descriptors", [] { return smallDocumentWithDescriptors(DataDescriptor::bytes16); }},
    {"20-byte descriptors", [] { return smallDocumentWithDescriptors(DataDescriptor::bytes20); }},
    {"24-byte descriptors", [] { return smallDocumentWithDescriptors(DataDescriptor::bytes24); }},
    {"zip64 fields and records with 24-byte descriptors, as real documents have them",
     [] {
         auto forge = smallDocumentWithEachMember([](ForgedMember& member) {
             member.zip64 = true;
             member.descriptor = DataDescriptor::bytes24;
         });
         forge.zip64End = true;
         return forge;
     }},
    {"zip64 fields without descriptors",
     [] { return smallDocumentWithEachMember([](ForgedMember& member) { member.zip64 = true; }); }},
    {"a zip64 end record alone",
     [] {
         ArchiveForge forge(fixture::smallDocumentMembers());
         forge.zip64End = true;
         return forge;
     }},
    {"an archive comment reaching the end of the file",
     [] {
         // With a comment behind it, the end record no longer fills the last 22 bytes of the file,
         // so the check has to search for it and take the comment's length into account.
         ArchiveForge forge(fixture::smallDocumentMembers());
         forge.comment = "Saved for the tests";
         return forge;
     }},
    {"folders, and members without a mode",
     [] {
         // Both attribute values leave the upper 16 bits, which hold a Unix mode, at zero. The
         // folder is then known by its attributes and its closing slash, not by a mode.
         auto modeless = forgedFile("images/0.png", "png", stored);
         modeless.externalAttributes = 0;
         auto modelessFolder = forgedFolder("previews/");
         modelessFolder.externalAttributes = 0x10;
         return ArchiveForge({forgedFile("document.json", "{}"), forgedFolder("pages/"),
                              forgedFile("pages/P1.json", "{}"), forgedFolder("images/"), modeless, modelessFolder});
     }},
    {"a Unicode Path field giving the member's own name",
     [] {
         // Both arguments are the member's own name, so a reader that takes the field and one that
         // skips it arrive at the same name.
         return smallDocumentWithEachMember([](ForgedMember& member) {
             member.localExtra = member.centralExtra = fixture::unicodePathField(member.name, member.name);
         });
     }},
    {"an extended timestamp field",
     [] {
         // The length 5 is passed because the second byte is zero: built from the plain literal,
         // the string would end after one byte.
         return smallDocumentWithEachMember([](ForgedMember& member) {
             member.localExtra = member.centralExtra =
                 fixture::extraField(0x5455, std::string("\x01\x00\x5e\x10\x65", 5));
         });
     }},
    {"empty members, stored and deflated",
     [] {
         return ArchiveForge({forgedFile("document.json", ""), forgedFile("pages/P1.json", "", stored)});
     }},
    {"zeros after the end record, as a streaming writer pads the archive to its block size",
     [] {
         // An end record without a comment takes 22 bytes, so the record and the zeros together
         // fill exactly 10,240 bytes.
         ArchiveForge forge(fixture::smallDocumentMembers());
         forge.after = std::string(10'240 - 22, '\0');
         return forge;
     }},
    {"a comment and zeros after the end record, up to unzip's reach of the end",
     [] {
         // The comment has 19 bytes, so 66,000 - 22 - 19 leaves 65,959 zeros. Record, comment and
         // zeros then span exactly 66,000 bytes, and a longer comment would shorten the zeros by
         // as much.
         ArchiveForge forge(fixture::smallDocumentMembers());
         forge.comment = "Saved for the tests";
         forge.after = std::string(66'000 - 22 - forge.comment.size(), '\0');
         return forge;
     }},
    {"deflate streams whose last output waits in the inflater once their last byte is taken",
     [] {
         // A run of one letter deflates so tightly that the last input byte can stand for much
         // output. A check that stopped once the input was used up would count too little. The
         // sizes lie around 65,536 and one byte above 2 and 16 times that, where output buffers of
         // such a size fill up.
         ArchiveForge forge({forgedFile("document.json", "{}")});
         for (std::size_t size : {65'535, 65'536, 65'537, 131'073, 1'048'577}) {
             forge.members.push_back(forgedFile("pages/P" + std::to_string(size) + ".json", std::string(size, 'a')));
         }
         return forge;
     }},
    {"names of 1,000 bytes and 32 folders deep",
     [] {
         // Each round adds one folder of two bytes, so the path is 64 bytes long before the file's
         // name and tests depth, not length.
         std::string deep;
         for (int level = 0; level < 32; ++level) {
             deep += "f/";
         }
         // The long name is 6 bytes of "pages/", 989 letters and 5 bytes of ".json", which make
         // exactly 1,000.
         return ArchiveForge({forgedFile("document.json", "{}"),
                              forgedFile("pages/" + std::string(989, 'P') + ".json", "{}"),
                              forgedFile(deep + "P.json", "{}")});
     }},
    {"names beyond ASCII made on Unix, with and without the UTF-8 mark, and on MS-DOS marked, both headers with extra "
     "fields",
     [] {
         auto marked = forgedFile("pages/\xc3\xa9t\xc3\xa9.json", "{}");
         marked.flags = fixture::utf8NameFlag;
         auto dos = forgedFile("pages/d\xc3\xa9j\xc3\xa0.json", "{}");
         dos.flags = fixture::utf8NameFlag;
         dos.versionMadeBy = fixture::madeOnMSDOS;
         dos.localExtra = dos.centralExtra = fixture::extraField(0x000a, std::string(32, '\0'));
         // The name without a mark holds the single byte E9, which is not valid UTF-8 on its own.
         // It passes as a Unix name all the same, since the check must not demand UTF-8 where no
         // mark claims it.
         return ArchiveForge({forgedFile("document.json", "{}"), forgedFile("pages/\xe9.json", "{}"), marked, dos});
     }},
    {"an ASi Unix field beside a mode in the attributes, which unzip then leaves unread",
     [] {
         // The field describes a symbolic link, which must not count here because the attributes
         // already give a mode. It stands in the central directory alone, unlike the fields set in
         // both headers above.
         return smallDocumentWithEachMember(
             [](ForgedMember& member) { member.centralExtra = fixture::asiUnixField(0120777, "/etc/passwd"); });
     }},
    {"a Unicode Path field that unzip takes before a descriptor of 24 bytes, and one it leaves, of a name marked as "
     "UTF-8, before one of 16",
     [] {
         // The second member is changed after the pass over all members, which would otherwise set
         // its descriptor back to 24 bytes. One archive thus holds both cases, and the
         // descriptor's width must be settled member by member.
         auto forge = smallDocumentWithEachMember([](ForgedMember& member) {
             member.localExtra = member.centralExtra = fixture::unicodePathField(member.name, member.name);
             member.descriptor = DataDescriptor::bytes24;
         });
         forge.members[1].flags = fixture::utf8NameFlag;
         forge.members[1].descriptor = DataDescriptor::bytes16;
         return forge;
     }},
    {"a dynamic deflate block with no distance code and no length code beyond the end of the block",
     [] {
         auto member = forgedFile("document.json", "AAAAA");
         // The length 14 is passed because the stream contains zero bytes, at which a string built
         // from the plain literal would end.
         member.data = std::string("\x05\xc0\x81\x08\x00\x00\x00\x00\x20\xb6\xfd\xa5\x0e\x04", 14);
         return ArchiveForge({member, forgedFile("pages/P1.json", "{}", stored)});
     }},
    {"no mode in the attributes of members made on Unix without extra fields",
     [] { return smallDocumentWithEachMember([](ForgedMember& member) { member.externalAttributes = 0; }); }},
};

TEST(DocumentArchiveExpansion, CountsEveryMemberOfTheArchivesItPasses) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    for (const auto& accepted : acceptedArchives) {
        SCOPED_TRACE(accepted.kind);
        auto forge = accepted.forge();
        forge.forge().write(path);
        MemberSizes members;
        std::uint64_t compressedSize = 0;
        std::uint64_t expandedSize = 0;
        // The totals are added up from the forge's members, not from the size of the file, since
        // headers, descriptors and padding count towards neither sum.
        for (const auto& member : forge.members) {
            members.emplace_back(member.name, member.size());
            compressedSize += member.storedData().size();
            expandedSize += member.size();
        }
        // The try block stands inside the loop, so a wrongly refused archive is reported with its
        // rule and the remaining kinds are still checked.
        try {
            auto contents = fixture::checkArchiveAt(path, DocumentArchiveExpansion::bound);
            EXPECT_EQ(sizesOf(contents.members), members);
            EXPECT_EQ(contents.compressedSize, compressedSize);
            EXPECT_EQ(contents.expandedSize, expandedSize);
            // The allowance must follow from the compressed sum of all members, so a check that
            // used the file's size instead could differ here.
            EXPECT_EQ(contents.allowedSize, DocumentArchiveExpansion::bound.allowedFor(compressedSize));
        } catch (const RefusedArchiveError& error) {
            ADD_FAILURE() << error.message() << "\n" << error.report();
        }
    }
}

TEST(DocumentArchiveExpansion, RefusesWhatAllMembersTogetherExpandToBeyondTheBound) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    const std::uint64_t expanded = 12'000;
    ArchiveForge forge(
        {forgedFile("document.json", std::string(6'000, '{')), forgedFile("pages/P1.json", std::string(6'000, '}'))});
    forge.forge().write(path);
    // The deflated size depends on the compressor, so it is read from the forge and the ratios
    // below are derived from it.
    std::uint64_t compressed = forge.members[0].storedData().size() + forge.members[1].storedData().size();
    struct Case {
        GenerousBound bound;
        bool isRefused;
    };
    // The bound itself still passes: 12,000 is accepted and 11,999 refused, though each member
    // alone has only 6,000. The ratios are rounded to fall on either side. Were the compressed
    // size 50, the ratio 241 would allow 12,050 bytes and pass, while 239 would allow 11,950 and
    // be refused.
    const Case cases[] = {
        {{.amount = expanded, .ratio = 0}, false},
        {{.amount = expanded - 1, .ratio = 0}, true},
        {{.amount = 0, .ratio = expanded / compressed + 1}, false},
        {{.amount = 0, .ratio = (expanded - 1) / compressed}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bound.amount << " bytes or " << c.bound.ratio << " times");
        auto refusal = refusalOf(path, c.bound);
        EXPECT_EQ(refusal.has_value(), c.isRefused);
        if (refusal) {
            EXPECT_TRUE(isExpansionRefusal(refusal->message(), path)) << refusal->message();
            EXPECT_EQ(refusal->rule(), DocumentArchiveRule::expansionBound);
        }
    }
}

TEST(DocumentArchiveExpansion, CountsEveryMemberWhateverItsName) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    // A ratio of zero leaves the fixed amount as the only allowance, so how well the spaces
    // deflate does not matter.
    const GenerousBound bound{.amount = 10'000, .ratio = 0};
    for (const char* name : {"document.json", "pages/P1.json", "pages/P1.JSON", "pages/P1.txt", "pages/sub/P1.json",
                             "P1.json", "meta.json", "previews/preview.png", "images/0.png"}) {
        SCOPED_TRACE(name);
        // The member is one byte over the amount. Most of these archives also lack document.json,
        // yet the expansion refusal is expected, so the bound has to be checked before the rule
        // about document.json.
        ArchiveForge({forgedFile(name, std::string(10'001, ' '))}).forge().write(path);
        auto refusal = refusalOf(path, bound);
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(isExpansionRefusal(refusal->message(), path)) << refusal->message();
    }
}

TEST(DocumentArchiveExpansion, RefusesAGibibytePreviewUnderTheDefaultBound) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    // Nearly all of the expansion lies in the preview, which is no document file. Leaving it out
    // of the count would let this archive pass.
    ArchiveForge(
        {forgedFile("document.json", "{}", stored), fixture::deflatedZerosMember("previews/preview.png", 1024)})
        .forge()
        .write(path);
    auto refusal = refusalOf(path, DocumentArchiveExpansion::bound);
    ASSERT_TRUE(refusal) << "A gibibyte of zeros passed";
    EXPECT_TRUE(isExpansionRefusal(refusal->message(), path)) << refusal->message();
}

TEST(DocumentArchiveExpansion, PassesWhatExpandsFarWithinTheDefaultBound) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    ArchiveForge({forgedFile("document.json", "{}", stored), fixture::deflatedZerosMember("pages/P1.json", 64)})
        .forge()
        .write(path);
    // The allowance is the larger of the fixed amount and the ratio's share. Zeros deflate to
    // about a thousandth of their size, so for 64 MiB of them the share stays below the amount,
    // and the amount is what must come back.
    EXPECT_EQ(fixture::checkArchiveAt(path, DocumentArchiveExpansion::bound).allowedSize,
              DocumentArchiveExpansion::bound.amount);
}

// A document whose folder was zipped in place of its contents, or whose document.json is misspelt, holds no
// document.json at its top, whatever else it holds; the archive is refused once it has kept every other rule.
TEST(DocumentArchiveExpansion, RefusesAnArchiveWithoutDocumentJsonAtItsTop) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    struct Case {
        const char* kind;
        std::vector<ForgedMember> members;
    };
    // The name has to match exactly and belong to a file: a capital, a trailing space or a folder
    // of that name does not count. The empty archive is still a zip archive, so it is refused for
    // its missing member and not for its end record.
    const Case cases[] = {
        {"the folder zipped", {forgedFolder("Sample/"), forgedFile("Sample/document.json", "{}"),
                               forgedFile("Sample/pages/P1.json", "{}")}},
        {"a capital", {forgedFile("Document.json", "{}"), forgedFile("pages/P1.json", "{}")}},
        {"a space after the name", {forgedFile("document.json ", "{}")}},
        {"a folder of that name", {forgedFolder("document.json/"), forgedFile("document.json/x", "{}")}},
        {"pages alone", {forgedFile("pages/P1.json", "{}")}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ArchiveForge(c.members).forge().write(path);
        // Both selections must give the same refusal. Some of these archives have no pages either,
        // so with the document's selection the missing document.json has to be reported before the
        // missing pages.
        for (const auto& selection :
             {quarveltool::UnzipSelection::everyMember(), quarveltool::UnzipSelection::documentMembers()}) {
            try {
                fixture::checkArchiveAt(path, DocumentArchiveExpansion::bound, selection);
                ADD_FAILURE() << "passed";
            } catch (const RefusedArchiveError& refusal) {
                EXPECT_EQ(refusal.message(), "The document “" + path.string() +
                                                 "” is not unpacked: it holds no document.json at its top. Most "
                                                 "likely the document's folder was zipped in place of its contents, "
                                                 "or its document.json is misspelt.");
                EXPECT_EQ(refusal.rule(), DocumentArchiveRule::documentAtTop);
                // The member stays empty because the refusal is about one that is absent, so there
                // is no name to report.
                EXPECT_EQ(refusal.member(), "");
            }
        }
    }
    // A second document.json in a folder does no harm, and the one at the top counts even though
    // it comes later in the archive.
    ArchiveForge({forgedFile("Sample/document.json", "{}"), forgedFile("document.json", "{}")}).forge().write(path);
    EXPECT_NO_THROW(fixture::checkArchiveAt(path, DocumentArchiveExpansion::bound));
}

// unzip fails where the pattern of the pages matches no member it extracts, and passes over every member where it is
// given no pattern: the pages are held to be there only where dump asks for them. An empty pattern match is a match.
TEST(DocumentArchiveExpansion, RefusesAnArchiveWithoutPagesWhereUnzipIsGivenTheirPattern) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    struct Case {
        const char* kind;
        std::vector<ForgedMember> members;
        bool hasPages;
    };
    // A page needs the folder and the lower-case ending, so "pages/P1.JSON" and "pages.json" do
    // not count. The part between them may be empty, as in "pages/.json", or contain a slash, as
    // in "pages/a/P1.json".
    const Case cases[] = {
        {"no pages", {forgedFile("document.json", "{}"), forgedFile("meta.json", "{}")}, false},
        {"the pages folder alone", {forgedFile("document.json", "{}"), forgedFolder("pages/")}, false},
        {"a page in capitals", {forgedFile("document.json", "{}"), forgedFile("pages/P1.JSON", "{}")}, false},
        {"a page beside the pages folder", {forgedFile("document.json", "{}"), forgedFile("pages.json", "{}")}, false},
        {"a page", {forgedFile("document.json", "{}"), forgedFile("pages/P1.json", "{}")}, true},
        {"a page of an empty name", {forgedFile("document.json", "{}"), forgedFile("pages/.json", "{}")}, true},
        {"a page in a folder of pages", {forgedFile("document.json", "{}"), forgedFile("pages/a/P1.json", "{}")},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ArchiveForge(c.members).forge().write(path);
        // The same archive is checked first without the document's selection and must pass with or
        // without pages, which shows that a refusal below comes from the selection alone.
        EXPECT_NO_THROW(fixture::checkArchiveAt(path, DocumentArchiveExpansion::bound));
        try {
            fixture::checkArchiveAt(path, DocumentArchiveExpansion::bound,
                                    quarveltool::UnzipSelection::documentMembers());
            // This line is reached only when the check passed, and the handler only when it
            // refused, so each case is held to its expected outcome on both ways out.
            EXPECT_TRUE(c.hasPages) << "passed";
        } catch (const RefusedArchiveError& refusal) {
            EXPECT_FALSE(c.hasPages) << refusal.message();
            EXPECT_EQ(refusal.rule(), DocumentArchiveRule::documentPages);
            EXPECT_EQ(refusal.member(), "");
        }
    }
}

// Names that a zip program run on "." writes start with "./": the refusal says so, whichever member is missing.
TEST(DocumentArchiveExpansion, SaysWhereNamesStartingWithDotSlashAreWhyAMemberIsMissing) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    // The first archive has no document.json at its top. The second has one but keeps its page
    // under "./", so it fails on the pages instead, and both refusals have to explain the prefix.
    const std::vector<std::vector<ForgedMember>> archives{
        {forgedFolder("./"), forgedFile("./document.json", "{}"), forgedFile("./pages/P1.json", "{}")},
        {forgedFile("document.json", "{}"), forgedFile("./pages/P1.json", "{}")},
    };
    for (const auto& members : archives) {
        ArchiveForge(members).forge().write(path);
        try {
            fixture::checkArchiveAt(path, DocumentArchiveExpansion::bound,
                                    quarveltool::UnzipSelection::documentMembers());
            ADD_FAILURE() << "passed";
        } catch (const RefusedArchiveError& refusal) {
            // Only the shared explanation is searched for, because the rest of the message depends
            // on which member is missing.
            EXPECT_NE(refusal.message().find("its names start with “./”"), std::string::npos) << refusal.message();
        }
    }
}

TEST(DocumentArchiveExpansion, RefusesFilesThatAreNoZipArchive) {
    fixture::TemporaryFolder folder;
    auto path = folder / "Document.sketch";
    // The third text starts with the signature of a local header but has no end record, so the
    // first bytes alone must not make a file count as a zip archive. The empty text gives a file
    // of zero bytes.
    for (const char* bytes : {"SQLite format 3", "", "PK\x03\x04 and nothing more", "{\"_class\":\"document\"}"}) {
        SCOPED_TRACE(bytes);
        platform::fs::writeFile(path, bytes);
        auto refusal = refusalOf(path, DocumentArchiveExpansion::bound);
        ASSERT_TRUE(refusal) << "passed";
        // This text differs from the one for a damaged table of contents: a file without an end
        // record is described as no archive at all, not as a broken one.
        EXPECT_EQ(refusal->message(), "The document “" + path.string() +
                                          "” is not unpacked: it is no zip archive, which every Sketch document since "
                                          "version 43 is.");
        EXPECT_EQ(refusal->rule(), DocumentArchiveRule::endRecord);
    }
}

} // namespace
