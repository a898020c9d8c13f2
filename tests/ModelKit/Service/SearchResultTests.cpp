/*
 * Tests the decoding of search responses: a total plus a list of hits, where a hit carries
 * highlights, a type and a document. The type text picks which alternative of a variant the
 * document is decoded into, and an unknown type leaves the hit without one instead of failing it.
 * A fault in a known document, in its containers or in the highlights does fail the hit, and with
 * it the response. The helpers build JSON from raw fragments, so tests can send malformed types
 * and documents. The last test covers a second form, in which a document kind stands alone and is
 * named by its own key.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/SearchResult.hpp"

#include <gtest/gtest.h>

#include <string>

using designmodel::decode;
using ModelKit::SearchResult;
using Item = SearchResult::Item;
using platform::json::DecodingError;
using testsupport::DecodingFailureCase;
using testsupport::expectDecodingFailures;
using Kind = DecodingError::Kind;

namespace {

constexpr const char* projectContainer = R"({"id":"p","name":"App"})";
// The least a screen needs here. Tests recognise a decoded screen by its version identifier "v".
constexpr const char* screenDocument = R"({"id":"s","latestVersionId":"v","project":{"id":"p","name":"App"}})";

// The type is pasted in as raw JSON, so callers add the quotes themselves and can also send 7 or
// null.
std::string hit(const std::string& type, const std::string& document) {
    return R"({"highlight":{},"type":)" + type + R"(,"document":)" + document + "}";
}

// Several hits are passed as one text with commas between them; an empty text gives an empty list.
// The total is fixed at 7 whatever the number of hits.
std::string response(const std::string& hits) {
    return R"({"total":7,"results":[)" + hits + "]}";
}

// Decodes a document through a hit of the given "type" text.
Item::DocumentKind documentOf(const std::string& type, const std::string& document) {
    // The kind is dereferenced unchecked, so this is only for types that are known. It is returned
    // by value because the decoded item is a temporary that ends with this statement.
    return *decode<Item>(hit("\"" + type + "\"", document))->documentKind;
}

std::string expectFailureMentioning(const std::string& json, Kind kind) {
    SCOPED_TRACE(json);
    // When the expected failure does not come, the empty description returned below makes a
    // caller's search for a key name fail as well, without touching a missing error.
    const auto error = testsupport::expectDecodingFailure<Item>(json, kind);
    return error ? error->description() : std::string();
}

} // namespace

TEST(SearchResult, KeepsTheHitsInOrderAndTheTotalAsSent) {
    auto result =
        decode<SearchResult>(response(hit(R"("screens")", screenDocument) + "," +
                                      hit(R"("flows")", R"({"id":"f","name":"F","project":{"id":"p","name":"A"}})")));
    // The total is 7 with two hits, so it is taken from the response and not counted from the
    // list.
    EXPECT_EQ(result->total(), 7);
    // Stops the test before the indexing below if a hit was lost.
    ASSERT_EQ(result->items().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Item::Screen>(result->items()[0]->documentKind->value));
    EXPECT_TRUE(std::holds_alternative<Item::Flow>(result->items()[1]->documentKind->value));
    EXPECT_TRUE(decode<SearchResult>(response(""))->items().empty());
}

TEST(SearchResult, FailsOnAFailingHitOrMalformedTotal) {
    // Kept in a named string because the case table stores only the pointer from c_str, which must
    // stay valid until the cases have run.
    const std::string componentWithoutDocument = response(R"({"highlight":{},"type":"components"})");
    // A total of 1.5 is a number that does not fit an integer and counts as corrupted data, while
    // "1" in quotes is a type mismatch.
    const DecodingFailureCase cases[] = {
        {"known type without document", componentWithoutDocument.c_str(), Kind::keyNotFound},
        {"fractional total", R"({"total":1.5,"results":[]})", Kind::dataCorrupted},
        {"text total", R"({"total":"1","results":[]})", Kind::typeMismatch},
        {"no results", R"({"total":1})", Kind::keyNotFound},
    };
    expectDecodingFailures<SearchResult>(cases);
}

TEST(SearchResult, EveryHitTypeSelectsItsDocument) {
    struct Case {
        const char* type;
        const char* document;
        // Position of the expected type in the variant. Inserting or reordering alternatives
        // shifts these numbers, so the table has to change along with the variant.
        std::size_t alternative;
    };
    const Case cases[] = {
        {"annotations", R"({"id":"a","text":"T","screen":{"id":"s","name":"S"},"project":{"id":"p","name":"P"}})", 0},
        {"colors", R"({"id":"c","name":"Red","r":255,"g":0,"b":0,"a":1})", 1},
        {"components", R"({"id":"c","name":"Button"})", 2},
        {"component_sections", R"({"id":"c","name":"Forms"})", 3},
        {"dot_comments", R"({"id":"d","note":"","dot":{"id":"d","color":{"r":1,"g":2,"b":3,"a":1}},
            "screen":{"id":"s","name":"S"},"project":{"id":"p","name":"P"}})",
         4},
        {"flows", R"({"id":"f","name":"F","project":{"id":"p","name":"P"}})", 5},
        {"flow_groups", R"({"id":"g","name":"G","project":{"id":"p","name":"P"},"flow":{"id":"f","name":"F"}})", 6},
        {"organization_sections", R"({"id":"o","name":"O"})", 7},
        {"projects", R"({"id":"p"})", 8},
        {"project_sections", R"({"id":"s","name":"S","project":{"id":"p","name":"P"}})", 9},
        {"screens", screenDocument, 10},
        {"styleguides", R"({"id":"g","name":"G"})", 11},
        {"text_styles", R"({"id":"t","name":"Body"})", 12},
    };
    for (const auto& c : cases) {
        auto kind = documentOf(c.type, c.document);
        EXPECT_EQ(kind.value.index(), c.alternative) << c.type;
        // Reads the identifier through document(), which reaches the common part of a document
        // whichever alternative is held.
        EXPECT_FALSE(kind.document().identifier.rawValue().empty()) << c.type;
    }
}

TEST(SearchResult, UnknownTypesGiveNoKindAndNoDocument) {
    // Near misses of real types, wrong in spelling, number or case, plus values that are not text.
    // None may be matched loosely.
    const char* types[] = {R"("flowGroups")", R"("screen")", R"("Screens")", "7", "null"};
    for (const char* type : types) {
        // The document is the bare number 42, and the hit decodes all the same, so the content of
        // a document under an unknown type cannot fail the response.
        auto item = decode<Item>(hit(type, "42"));
        EXPECT_FALSE(item->documentKind) << type;
    }
    EXPECT_FALSE(decode<Item>(R"({"highlight":{}})")->documentKind);
}

TEST(SearchResult, HighlightIsRequiredAndReadsDottedKeysWhole) {
    // The type is an unknown one, so no document is involved and the failure can only come from
    // the highlight.
    expectFailureMentioning(R"({"type":"nothing"})", Kind::keyNotFound);
    expectFailureMentioning(R"({"highlight":{"name":[1]},"type":"nothing"})", Kind::typeMismatch);

    // A null list of matches reads the same as an absent one: the accessor returns an empty
    // optional.
    auto empty = decode<Item>(R"({"highlight":{"name":null}})")->highlight;
    EXPECT_FALSE(empty->nameMatches());
    EXPECT_FALSE(empty->variantGroupMatches());

    // The dots belong to the key itself. If "variant.name" were followed as a path, the nested
    // object would yield "nested" instead of "Large".
    auto highlight = decode<Item>(R"({"highlight":{"variant":{"name":["nested"]},"variant.name":["Large"],
        "variant.group.name":["Size"],"text":["a","b"]}})")
                         ->highlight;
    EXPECT_EQ(highlight->variantNameMatches(), (std::vector<std::string>{"Large"}));
    EXPECT_EQ(highlight->variantGroupMatches(), (std::vector<std::string>{"Size"}));
    EXPECT_EQ(highlight->textMatches(), (std::vector<std::string>{"a", "b"}));
}

TEST(SearchResult, DocumentsReadOnlyTheirOwnKeys) {
    // Neither "createdAt" nor "parentSection" is a key that is read, and both are ignored without
    // error, even though "createdAt" holds text that is no date.
    auto component = std::get<Item::Component>(documentOf("components", R"({"id":"c","name":"B",
        "createdAt":"x","updatedAt":"y","section":{"id":"s","name":"S","parentSection":{"id":"q","name":"Q"}}})")
                                                   .value);
    EXPECT_FALSE(component.createDate);
    EXPECT_FALSE(component.project);
    EXPECT_FALSE(component.section->parentSection) << "the parent is read from \"parent\" only";

    // This uses the right key, "parent", and the section found is the direct parent "q", not its
    // own parent "r".
    auto section = std::get<Item::ComponentSection>(documentOf("component_sections", R"({"id":"c","name":"B",
        "parent":{"id":"q","name":"Q","parent":{"id":"r","name":"R"}}})")
                                                        .value);
    EXPECT_EQ(section.parentSection->identifier.rawValue(), "q");

    // The creation date comes from "created" as a number relative to the reference date, and its
    // fraction is kept: 86400.5 is not rounded.
    auto dated = documentOf("styleguides", R"({"id":"g","name":"G","created":86400.5})");
    EXPECT_EQ(dated.document().createDate, platform::Date::sinceReferenceDate(86400.5));
    EXPECT_FALSE(dated.document().updateDate);
}

TEST(SearchResult, ProjectAndStyleguideTypesAreLenient) {
    struct Case {
        const char* type;
        std::optional<ModelKit::Barrel::Kind> kind;
    };
    // The names on the wire are lower case, and "osx" maps to macOS. Wrong case, a number or null
    // leaves the kind empty without failing the document.
    const Case cases[] = {{R"("osx")", ModelKit::Barrel::Kind::macOS},
                          {R"("ios")", ModelKit::Barrel::Kind::iOS},
                          {R"("iOS")", std::nullopt},
                          {"3", std::nullopt},
                          {"null", std::nullopt}};
    for (const auto& c : cases) {
        auto project =
            std::get<Item::Project>(documentOf("projects", std::string(R"({"id":"p","type":)") + c.type + "}").value);
        EXPECT_EQ(project.kind, c.kind) << c.type;
        // A project may come without a name, unlike a component, which fails without one.
        EXPECT_FALSE(project.name);
        auto styleguide = std::get<Item::Styleguide>(
            documentOf("styleguides", std::string(R"({"id":"g","name":"G","type":)") + c.type + "}").value);
        EXPECT_EQ(styleguide.kind, c.kind) << c.type;
    }
}

TEST(SearchResult, DocumentAndContainerFailuresFailTheHit) {
    struct Case {
        const char* type;
        const char* document;
        Kind kind;
        // The key that the error message must point to, so a case cannot pass on a failure of the
        // right kind in the wrong place.
        const char* key;
    };
    // Faults are placed at several depths. The last row breaks a section inside a screen inside an
    // annotation, and the hit still fails. The flow group without "id" is reported for its missing
    // "project", because for that type alone an absent identifier is tolerated.
    const Case cases[] = {
        {"components", R"({"_id":"c","name":"B"})", Kind::keyNotFound, "id"},
        {"components", R"({"id":"c","Name":"B"})", Kind::keyNotFound, "name"},
        {"components", R"({"id":7,"name":"B"})", Kind::typeMismatch, "id"},
        {"components", R"({"id":"c","name":"B","project":[]})", Kind::typeMismatch, "project"},
        {"screens", R"({"latestVersionId":"v"})", Kind::keyNotFound, "id"},
        {"screens", R"({"id":"s","latestVersionId":"v"})", Kind::keyNotFound, "project"},
        {"screens", R"({"id":"s","latestVersionId":"v","project":{"id":"p","name":"A"},"variant":{"name":"V"}})",
         Kind::keyNotFound, "group"},
        {"colors", R"({"id":"c","name":"Red","r":"255","g":0,"b":0,"a":1})", Kind::typeMismatch, "r"},
        {"colors", R"({"id":"c","name":"Red","r":255,"g":0,"b":0})", Kind::keyNotFound, "a"},
        {"annotations", R"({"id":"a","note":"T","screen":{"id":"s","name":"S"},"project":{"id":"p","name":"P"}})",
         Kind::keyNotFound, "text"},
        {"flows", R"({"name":"F","project":{"id":"p","name":"P"}})", Kind::keyNotFound, "id"},
        {"project_sections", R"({"id":"s","name":"S"})", Kind::keyNotFound, "project"},
        {"flow_groups", R"({"name":"G","flow":{"id":"f","name":"F"}})", Kind::keyNotFound, "project"},
        {"flow_groups", R"({"id":3,"name":"G","project":{"id":"p","name":"P"},"flow":{"id":"f","name":"F"}})",
         Kind::typeMismatch, "id"},
        {"dot_comments", R"({"id":"d","note":"n","dot":{"id":"d","color":{"r":1,"g":2,"b":3}},
            "screen":{"id":"s","name":"S"},"project":{"id":"p","name":"P"}})",
         Kind::keyNotFound, "a"},
        {"annotations", R"({"id":"a","text":"T","screen":{"id":"s","name":"S","section":{"id":"x"}},
            "project":{"id":"p","name":"P"}})",
         Kind::keyNotFound, "name"},
    };
    for (const auto& c : cases) {
        auto description = expectFailureMentioning(hit(std::string("\"") + c.type + "\"", c.document), c.kind);
        // A missing key is quoted in the message; a mistyped one ends the coding path.
        bool namesKey = description.find(std::string("\"") + c.key + "\"") != std::string::npos ||
                        description.find(std::string(".") + c.key + ":") != std::string::npos;
        // The quotes, or the dot and colon, keep short keys from matching by accident: a mistyped
        // "r" must appear as ".r:", not merely as a letter within some word.
        EXPECT_TRUE(namesKey) << c.type << ": " << description;
    }
}

TEST(SearchResult, FlowGroupGetsALocalIdentifierOnlyWhenItsIdIsAbsentOrNull) {
    // The members leave out the identifier so that each document below can supply its own version
    // of it.
    const std::string members = R"("name":"G","project":{"id":"p","name":"P"},"flow":{"id":"f","name":"F"})";
    auto first = documentOf("flow_groups", "{" + members + "}").document().identifier;
    // The "_id" beside the null "id" is not used as a substitute; a local identifier is made up
    // instead.
    auto second = documentOf("flow_groups", R"({"id":null,"_id":"x",)" + members + "}").document().identifier;
    EXPECT_TRUE(first.rawValue().starts_with("MACOS-"));
    EXPECT_TRUE(second.isLocal());
    // A fresh identifier is made on each decoding, so two groups sent without one stay distinct.
    EXPECT_NE(first, second);
    // An empty identifier is present, so it is kept as it is and not replaced by a local one.
    EXPECT_EQ(documentOf("flow_groups", R"({"id":"",)" + members + "}").document().identifier.rawValue(), "");
}

TEST(SearchResult, DotContainerHoldsADesignColourWithALocalIdentifier) {
    const std::string document = R"({"id":"d","note":"n","dot":{"id":"d","color":{"r":255,"g":0,"b":0,"a":1}},
        "screen":{"id":"s","name":"S"},"project":{"id":"p","name":"P"}})";
    // The same text is decoded twice to compare what is generated with what is read.
    auto first = std::get<Item::DotComment>(documentOf("dot_comments", document).value);
    auto second = std::get<Item::DotComment>(documentOf("dot_comments", document).value);
    // Channels stay on the scale they are sent in: 255 is read as 255.0, not turned into a
    // fraction.
    EXPECT_EQ(first.dot.color->red, 255.0);
    EXPECT_EQ(first.dot.color->alpha, 1.0);
    EXPECT_TRUE(first.dot.color->identifier.isLocal());
    // The colour has no identifier in the JSON and gets a new one each time, so equal documents
    // still hold colours with different identifiers.
    EXPECT_NE(first.dot.color->identifier, second.dot.color->identifier);
}

TEST(SearchResult, StandAloneDocumentKindNamesExactlyOneCase) {
    // In this form the case name is the key, "screen" and not the hit type "screens", and the
    // document sits under "_0" inside it. Unknown keys such as "other" are not counted as a case.
    auto kind = decode<Item::DocumentKind>(std::string(R"({"screen":{"_0":)") + screenDocument + R"(},"other":1})");
    EXPECT_EQ(std::get<Item::Screen>(kind.value).latestVersionIdentifier.rawValue(), "v");

    // A repeated case key counts once and its first value is read, also when the later one would fail.
    auto repeated = decode<Item::DocumentKind>(std::string(R"({"screen":{"_0":)") + screenDocument +
                                               R"(},"screen":{"_0":1}})");
    EXPECT_EQ(std::get<Item::Screen>(repeated.value).latestVersionIdentifier.rawValue(), "v");

    const std::string both = std::string(R"({"screen":{"_0":)") + screenDocument + R"(},"flow":{}})";
    // The repeated "screen" counts once, but "flow" makes a second case, so the number of cases is
    // still wrong.
    const std::string repeatedAndOther =
        std::string(R"({"screen":{"_0":)") + screenDocument + R"(},"screen":{},"flow":{}})";
    const std::string unwrapped = std::string(R"({"screen":)") + screenDocument + "}";
    // No case and two cases are rejected alike, with one message about the number of keys. The
    // empty "flow" object is not what gets reported.
    for (const auto& json : {std::string("{}"), both, repeatedAndOther}) {
        SCOPED_TRACE(json);
        const auto error = testsupport::expectDecodingFailure<Item::DocumentKind>(json, Kind::typeMismatch);
        if (error) {
            EXPECT_EQ(error->debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
    // Exactly one case is named here, but the document is not wrapped in "_0", so the failure is
    // the missing key and not the count.
    const DecodingFailureCase cases[] = {{"no _0", unwrapped.c_str(), Kind::keyNotFound}};
    expectDecodingFailures<Item::DocumentKind>(cases);
}
