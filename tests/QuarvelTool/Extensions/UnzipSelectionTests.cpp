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

// A member is left to unzip's spelling only where the bytes that every spelling keeps rule out both patterns; the
// bytes that a spelling may change or drop (beyond ASCII, control characters, a backslash, a semicolon, a leading "/"
// or ".", a "//" or "/.") end what can be relied on.
TEST(UnzipSelection, TellsTheMembersUnzipMayExtractByTheBytesEverySpellingKeeps) {
    struct Case {
        const char* name;
        bool mayBeExtracted;
    };
    const Case cases[] = {
        {"document.json", true},
        {"pages/P1.json", true},
        {"pages/sub/P1.json", true},
        {"pages/P\xc3\xa9.json", true},
        {"pages", true},
        {"page", true},
        {"", true},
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
        {"meta.json", false},
        {"user.json", false},
        {"images/caf\xc3\xa9.png", false},
        {"previews/\x82t\x82.png", false},
        {"images//../pages/P1.json", false},
        {"document.json.bak", false},
        {"documents/x.json", false},
        {"pagesx/P1.json", false},
        {"Pages/P1.json", false},
        {"document.json/./x", true},
        {"document.json//x", true},
        {"document.json/x", false},
        {"document.jsonx", false},
    };
    auto selection = UnzipSelection::documentMembers();
    EXPECT_TRUE(selection.mayExtract("pages/" + std::string(1'000, 'P') + ".json"));
    EXPECT_FALSE(selection.mayExtract("images/" + std::string(1'000, 'P') + ".png"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selection.mayExtract(c.name), c.mayBeExtracted);
        EXPECT_TRUE(UnzipSelection::everyMember().mayExtract(c.name));
    }
}

} // namespace
