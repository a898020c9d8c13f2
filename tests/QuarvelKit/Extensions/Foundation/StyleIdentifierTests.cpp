#include "QuarvelKit/Extensions/Foundation/StyleIdentifier.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(StyleIdentifier, TakesTheFirstBracketedTextElseTheWholeText) {
    struct Case {
        const char* text;
        const char* identifier;
    };
    const Case cases[] = {
        {"ABC[DEF]", "DEF"},
        {"[A][B]", "A"},
        {"ABC", "ABC"},
        {"ABC[]", ""},
        {"", ""},
        {"X[ABC-123]", "ABC-123"},
        {"ABC[DEF", "ABC[DEF"},
        {"A]B[C]", "C"},
        {"[[inner]]", "[inner"},
        {"[line\nbreak][next]", "next"},
        {"[line\u2028break][next]", "next"},
        {"[a\u0085b]", "[a\u0085b]"},
        {"[a\rb]", "[a\rb]"},
        {"[a\tb]", "a\tb"},
        {"5B9C0B8F-7E3A-4C5B-9E0D-2D7C6A1F3B4E[Ünïcödé-名前]", "Ünïcödé-名前"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuarvelKit::styleIdentifier(c.text), c.identifier) << c.text;
    }
}

// An identifier made of brackets that never close on their line comes back unchanged, read once through: each "["
// does not search the rest of its line again.
TEST(StyleIdentifier, ALongRunOfUnclosedBracketsComesBackUnchanged) {
    const std::string unclosed(1 << 20, '[');
    EXPECT_EQ(QuarvelKit::styleIdentifier(unclosed), unclosed);
    EXPECT_EQ(QuarvelKit::styleIdentifier(unclosed + "\n[found]"), "found");
}
