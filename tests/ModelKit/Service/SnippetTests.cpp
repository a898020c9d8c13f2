/*
 * Pins down the mapping between Snippet::Language and the texts used for it in JSON, and how a
 * Snippet decodes with it. One table of expected texts drives the checks on the enum's raw values,
 * their order and their separation from aliases. Aliases are a second look-up that callers reach
 * through functions on Snippet. Decoding a snippet uses raw values alone, so a text such as "js"
 * is found by alias yet fails in JSON.
 */
#include "ModelKit/Service/Snippet.hpp"
#include "Platform/Json/Reader.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>

using ModelKit::Snippet;
using Language = Snippet::Language;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;
using platform::json::fromRawValue;
using platform::json::rawValue;

namespace {

// The languages' texts as the service sends them, in the order of the cases.
constexpr std::string_view serviceLanguages[] = {
    "markup",     "css",          "clike",      "javascript",  "abap",       "actionscript",
    "ada",        "apacheconf",   "apl",        "applescript", "arduino",    "asciidoc",
    "asm6502",    "aspnet",       "autohotkey", "autoit",      "bash",       "basic",
    "batch",      "bison",        "brainfuck",  "bro",         "c",          "csharp",
    "cpp",        "coffeescript", "crystal",    "csp",         "css-extras", "d",
    "dart",       "diff",         "django",     "docker",      "eiffel",     "elixir",
    "elm",        "erlang",       "fsharp",     "flow",        "fortran",    "gherkin",
    "git",        "glsl",         "go",         "graphql",     "groovy",     "haml",
    "handlebars", "haskell",      "haxe",       "http",        "hpkp",       "hsts",
    "ichigojam",  "icon",         "inform7",    "ini",         "io",         "j",
    "java",       "jolie",        "json",       "julia",       "keyman",     "kotlin",
    "latex",      "less",         "livescript", "lolcode",     "lua",        "makefile",
    "markdown",   "matlab",       "mel",        "mizar",       "monkey",     "n4js",
    "nasm",       "nginx",        "nim",        "nix",         "nsis",       "objectivec",
    "ocaml",      "opencl",       "oz",         "parigp",      "parser",     "pascal",
    "perl",       "php",          "php-extras", "powershell",  "processing", "prolog",
    "properties", "protobuf",     "pug",        "puppet",      "pure",       "python",
    "q",          "qore",         "r",          "jsx",         "tsx",        "renpy",
    "reason",     "rest",         "rip",        "roboconf",    "ruby",       "rust",
    "sas",        "sass",         "scala",      "scss",        "scheme",     "smalltalk",
    "smarty",     "sql",          "stylus",     "swift",       "tcl",        "textile",
    "twig",       "ts",           "vbnet",      "verilog",     "vhdl",       "vim",
    "wiki",       "xeora",        "xml",        "xojo",        "yaml"};

// Decodes to a Snippet by value, and lets a DecodingError through to the caller, which the
// rejection test relies on.
Snippet decodeSnippet(const std::string& text) {
    return decodeText<Snippet>(text);
}

} // namespace

// Walks the library's entries and the table above side by side. A language added, removed or moved
// in the enum must be changed at the same position in the table, or this test fails.
TEST(SnippetLanguage, KnowsExactlyTheServicesTextsInCaseOrder) {
    const auto& entries = platform::json::rawValues<Language>.entries;
    // Fatal, because the loop below indexes the table by entry position, and going on with a table
    // of the wrong length could read past its end.
    ASSERT_EQ(std::size(serviceLanguages), Snippet::languageCount);
    std::set<std::string_view> distinct;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        EXPECT_EQ(entries[index].second, serviceLanguages[index]) << index;
        // The numeric value of each case must equal its position, so the entries can be indexed by
        // the enum: the first entry, "markup", has value 0 and "css" has value 1.
        EXPECT_EQ(static_cast<std::size_t>(entries[index].first), index) << serviceLanguages[index];
        EXPECT_EQ(fromRawValue<Language>(serviceLanguages[index]), entries[index].first) << serviceLanguages[index];
        distinct.insert(entries[index].second);
    }
    // A text used twice would collapse to one element in the set and leave it smaller than the
    // number of languages.
    EXPECT_EQ(distinct.size(), Snippet::languageCount);
}

// These are cases whose names differ from their texts, sometimes only in capitals (cLike and
// "clike") and sometimes entirely (contentSecurityPolicy and "csp"). Renaming a case must not
// change what is written to JSON.
TEST(SnippetLanguage, CasesWithTheirOwnNamesKeepTheServicesText) {
    struct Case {
        Language language;
        std::string_view raw;
    };
    const Case cases[] = {
        {Language::cLike, "clike"},          {Language::_6502Assembly, "asm6502"},
        {Language::cPlusPlus, "cpp"},        {Language::contentSecurityPolicy, "csp"},
        {Language::cssExtras, "css-extras"}, {Language::httpStrictTransportSecurity, "hsts"},
        {Language::phpExtras, "php-extras"}, {Language::protocolBuffers, "protobuf"},
        {Language::typeScript, "ts"},        {Language::vbNet, "vbnet"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(c.language), c.raw);
        // The encoder writes the raw text as a JSON string, so cPlusPlus becomes "cpp" with its
        // quotes.
        EXPECT_EQ(encodeToText(c.language), fmt::format("\"{}\"", c.raw));
    }
}

// Each text is looked up three ways: by raw value, by alias, and by both together. No row has both
// results, since a text belongs to one look-up at most. The later rows belong to neither: names of
// enum cases, other capitalisation, the empty string and a leading space are all refused, so
// nothing is trimmed or folded to lower case.
TEST(SnippetLanguage, RawValuesAndAliasesAreSeparateLookUps) {
    struct Case {
        std::string_view text;
        std::optional<Language> byRawValue;
        std::optional<Language> byAlias;
    };
    const Case cases[] = {
        {"ts", Language::typeScript, std::nullopt},
        {"typescript", std::nullopt, Language::typeScript},
        {"markup", Language::markup, std::nullopt},
        {"html", std::nullopt, Language::markup},
        {"xml", Language::xml, std::nullopt},
        {"svg", std::nullopt, Language::xml},
        {"mathml", std::nullopt, Language::xml},
        {"objectivec", Language::objectiveC, std::nullopt},
        {"objc", std::nullopt, Language::objectiveC},
        {"js", std::nullopt, Language::javaScript},
        {"jinja2", std::nullopt, Language::django},
        {"dockerfile", std::nullopt, Language::docker},
        {"jsonp", std::nullopt, Language::json},
        {"n4jsd", std::nullopt, Language::n4js},
        {"xeoracube", std::nullopt, Language::xeora},
        {"JavaScript", std::nullopt, std::nullopt},
        {"javaScript", std::nullopt, std::nullopt},
        {"TS", std::nullopt, std::nullopt},
        {"HTML", std::nullopt, std::nullopt},
        {"Svg", std::nullopt, std::nullopt},
        {"typeScript", std::nullopt, std::nullopt},
        {"cPlusPlus", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" ts", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromRawValue<Language>(c.text), c.byRawValue) << c.text;
        EXPECT_EQ(Snippet::languageWithAlias(c.text), c.byAlias) << c.text;
        // The combined look-up must give the raw value's match if there is one and the alias's
        // otherwise. "ts" gets typeScript by the first way, "typescript" gets it by the second,
        // and "TS" stays empty.
        EXPECT_EQ(Snippet::languageWithRawValueOrAlias(c.text), c.byRawValue ? c.byRawValue : c.byAlias) << c.text;
    }
}

// Extends the hand-picked rows above to the whole table. If a raw value were also an alias, the
// combined look-up would depend on which one it tried first.
TEST(SnippetLanguage, NoRawValueIsAnAliasAndNoCapitalLetterMatches) {
    for (auto raw : serviceLanguages) {
        EXPECT_FALSE(Snippet::languageWithAlias(raw)) << raw;
        std::string capitalised(raw);
        // The cast to unsigned char is needed because std::toupper has undefined behaviour for
        // negative values other than EOF, which a plain char can hold.
        capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
        // A text whose first character has no capital form would come back unchanged and rightly
        // still match, so only changed texts are checked. "css" becomes "Css" and must not be
        // found.
        if (capitalised != raw) {
            EXPECT_FALSE(Snippet::languageWithRawValueOrAlias(capitalised)) << capitalised;
        }
    }
}

TEST(Snippet, ReadsTheLanguageByRawValueOnly) {
    struct Case {
        const char* input;
        std::optional<Language> language;
    };
    // A null language and a missing one both decode to no language, an empty string is a valid
    // text, and unknown keys such as "other" are ignored.
    const Case cases[] = {
        {R"({"string":"let a = 1","language":"javascript"})", Language::javaScript},
        {R"({"string":"a: 1","language":"ts","other":1})", Language::typeScript},
        {R"({"string":"","language":null})", std::nullopt},
        {R"({"string":"x"})", std::nullopt},
    };
    for (const auto& c : cases) {
        auto snippet = decodeSnippet(c.input);
        EXPECT_EQ(snippet.language(), c.language) << c.input;
    }
    EXPECT_EQ(decodeSnippet(R"({"string":"let a = 1"})").string(), "let a = 1");
}

// The language is optional, but one that is present must be a known raw value. It doesn't fall
// back to empty: "js" and "typescript" are aliases, and they fail the whole snippet. The string is
// required and may be neither null nor a number, and a bare JSON string is not taken as a snippet.
TEST(Snippet, RejectsAliasesAndMissingText) {
    const char* inputs[] = {
        R"({"string":"let a = 1","language":"js"})",
        R"({"string":"a: 1","language":"typescript"})",
        R"({"string":"x","language":"Javascript"})",
        R"({"string":"x","language":3})",
        R"({"language":"javascript"})",
        R"({"string":null})",
        R"({"string":1})",
        R"("let a = 1")",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeSnippet(input), DecodingError) << input;
    }
    // EXPECT_THROW above checks only the type of the error. This catches it to check the kind as
    // well: an unknown language text is corrupted data, not a type mismatch, because the value is
    // a string as expected. FAIL ends the test if nothing is thrown.
    try {
        decodeSnippet(R"({"string":"x","language":"js"})");
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    }
}
