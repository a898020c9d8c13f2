#include "QuarvelTool/Extensions/UnzipSelection.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using quarveltool::UnzipSelection;

TEST(UnzipSelection, GivesUnzipDumpsPatternsOrNone) {
    EXPECT_EQ(UnzipSelection::documentMembers().patterns(),
              (std::vector<std::string>{"document.json", "pages/*.json"}));
    EXPECT_TRUE(UnzipSelection::everyMember().patterns().empty());
}

// A name whose every byte unzip reads as it stands is matched whole, "*" crossing "/" and case counting. Where a byte
// may be read otherwise (beyond ASCII, control characters, a backslash, a semicolon, a leading "/" or ".", a "//" or
// "/."), only the bytes before it can rule both patterns out.
TEST(UnzipSelection, TellsTheMembersUnzipMayExtractByTheBytesEverySpellingKeeps) {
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
        {"pages/P1.json\xc3\xa9", true},
        {"d\xc3\xa9", true},
        {"document.js\xc3\xb6n", true},
        {"pages\\P1.json", true},
        {"document.json;1", true},
        {"./pages/P1.json", true},
        {"/pages/P1.json", true},
        {".hidden/x", true},
        {"p\x01"
         "ages/P1.json",
         true},
        {"document.json/./x", true},
        {"document.json//x", true},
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
        {"d", false},
        {"document", false},
        {"document.jso", false},
        {"Document.json", false},
        {"meta.json", false},
        {"user.json", false},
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

} // namespace
