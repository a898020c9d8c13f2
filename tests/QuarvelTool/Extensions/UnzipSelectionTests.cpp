#include "QuarvelTool/Extensions/UnzipSelection.hpp"

#include "QuarvelTool/Extensions/ArchiveNames.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using quarveltool::UnzipSelection;

TEST(UnzipSelection, GivesUnzipDumpsPatternsOrNone) {
    EXPECT_EQ(UnzipSelection::documentMembers().patterns(),
              (std::vector<std::string>{"document.json", "pages/*.json"}));
    EXPECT_TRUE(UnzipSelection::everyMember().patterns().empty());
}

// unzip matches its patterns against a name before it drops or changes any byte of it to write it: every name is
// matched whole, "*" crossing "/" and case counting, whatever bytes it holds. The empty name matches no pattern, and
// the check refuses it in any member all the same (name-parts), as unzip would give that member the name before it;
// "*" matches the empty part of a name.
TEST(UnzipSelection, MatchesEveryNameWholeAsUnzipReadsIt) {
    struct Case {
        const char* name;
        bool mayBeExtracted;
    };
    const Case cases[] = {
        {"document.json", true},
        {"pages/P1.json", true},
        {"pages/sub/P1.json", true},
        {"pages/.json", true},
        {"pages/a.json/b.json", true},
        {"pages/P\xc3\xa9.json", true},
        {"pages/a/caf\x82.json", true},
        {"pages/a\\b.json", true},
        {"pages/a;1.json", true},
        {"pages//P1.json", true},
        {"pages/./P1.json", true},
        {"pages/../P1.json", true},
        {"pages/\x01.json", true},
        {"", false},
        {"p", false},
        {"pa", false},
        {"page", false},
        {"pages", false},
        {"pages/", false},
        {"pages/P1", false},
        {"pages/P1.jso", false},
        {"pages/P1.JSON", false},
        {"pages/preview.png", false},
        {"pages/P1.json.bak", false},
        {"pages/P1.json/", false},
        {"pages/P1.json\xc3\xa9", false},
        {"pages/P1.json;1", false},
        {"pages/.x.png", false},
        {"pages//big.png", false},
        {"d", false},
        {"d\xc3\xa9", false},
        {"d;x.png", false},
        {"document", false},
        {"document.jso", false},
        {"document.js\xc3\xb6n", false},
        {"document.json;1", false},
        {"document.json/./x", false},
        {"document.json//x", false},
        {"Document.json", false},
        {"meta.json", false},
        {"user.json", false},
        {".DS_Store", false},
        {"._document.json", false},
        {".hidden/x", false},
        {"./pages/P1.json", false},
        {"/pages/P1.json", false},
        {"/big", false},
        {"p;x", false},
        {"p/.x", false},
        {"p\\big", false},
        {"pages\\P1.json", false},
        {"p\x01"
         "ages/P1.json",
         false},
        {"images/caf\xc3\xa9.png", false},
        {"previews/\x82t\x82.png", false},
        {"images//../pages/P1.json", false},
        {"document.json.bak", false},
        {"documents/x.json", false},
        {"pagesx/P1.json", false},
        {"Pages/P1.json", false},
        {"xpages/P1.json", false},
        {"document.json/x", false},
        {"document.jsonx", false},
    };
    auto selection = UnzipSelection::documentMembers();
    EXPECT_TRUE(selection.mayExtract("pages/" + std::string(1'000, 'P') + ".json"));
    EXPECT_FALSE(selection.mayExtract("images/" + std::string(1'000, 'P') + ".png"));
    EXPECT_FALSE(selection.mayExtract("pages/" + std::string(1'000, 'P') + ".png"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selection.mayExtract(c.name), c.mayBeExtracted);
        EXPECT_TRUE(UnzipSelection::everyMember().mayExtract(c.name));
    }
}

// A name that unzip reads in the DOS code page is matched as unzip translates it, and as it stands too, which a
// Unicode Path field may have unzip take instead. Code page 850's box-drawing bytes become ASCII in unzip's
// translation: "\xc5" a "+", "\xd5" an "i".
TEST(UnzipSelection, MatchesANameReadInTheDOSCodePageAsUnzipTranslatesIt) {
    constexpr std::uint16_t madeOnMSDOS = 20;
    constexpr std::uint16_t madeOnUnix = (3 << 8) | 30;
    constexpr std::uint16_t utf8NameFlag = 0x800;
    const UnzipSelection selection({"a+b", "document.json"});
    struct Case {
        const char* name;
        std::uint16_t madeBy;
        std::uint16_t flags;
        bool hasExtraFields;
        bool mayBeExtracted;
    };
    const Case cases[] = {
        {"a\xc5"
         "b",
         madeOnMSDOS, 0, false, true},
        {"a\xc5"
         "b",
         madeOnUnix, 0, false, false},
        {"a\xc5"
         "b",
         madeOnMSDOS, utf8NameFlag, true, false},
        {"a\xc5"
         "b",
         madeOnMSDOS, utf8NameFlag, false, true},
        {"a\xd5"
         "b",
         madeOnMSDOS, 0, false, false},
        {"a+b", madeOnMSDOS, 0, false, true},
        {"document.json", madeOnMSDOS, 0, false, true},
        {"docum\xd5nt.json", madeOnMSDOS, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quarveltool::archive::NameOrigin origin{c.madeBy, c.flags, 0, c.hasExtraFields};
        EXPECT_EQ(quarveltool::archive::mayBeExtracted(selection, c.name, origin), c.mayBeExtracted);
    }
}

} // namespace
