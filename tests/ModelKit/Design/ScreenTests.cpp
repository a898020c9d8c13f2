/*
 * Builds screens from small JSON fragments and checks what is read, what is written under each
 * coding option, and how children are linked to their owner. Reading accepts many more keys than
 * writing returns, so most state is checked on the object and the written text by its list of
 * keys. Children refer back to their screen through weak pointers, which the setters, the modify
 * functions and `make` must set. The last tests derive request paths from the container a screen
 * belongs to.
 */
#include "ModelKit/CollectionTesting.hpp"
#include "ModelKit/Design/Screen.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Extensions/CodingOptions.hpp"
#include "ModelKit/WorkspaceTesting.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>

using collectiontesting::contextWith;
using collectiontesting::keysOf;
using ModelKit::Identifier;
using ModelKit::Screen;
using ModelKit::Version;
using platform::json::CodingContext;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

// Under this option `_id` may be missing, and one that is present is replaced by a fresh local
// identifier.
const CodingContext importForm = contextWith({ModelKit::CodingUserInfoKey::fromImportSource});

// A bare member without braces or commas, so that it can be spliced into an object. Its version
// holds just enough to decode.
constexpr const char* latestVersion = R"("latestVersion":{"_id":"v1","snapshot":{"_id":"sn","width":1,"height":2}})";

// `members` is appended straight after another member, so it must be empty or start with a comma,
// as in `,"index":4`.
std::string screenWith(const std::string& members) {
    return std::string(R"({"_id":"s1","name":"Home",)") + latestVersion + members + "}";
}

std::shared_ptr<Screen> decodeScreen(const std::string& text, const CodingContext& context = {}) {
    return decodeText<std::shared_ptr<Screen>>(text, context);
}

} // namespace

TEST(Screen, KeysWrittenUnderEachOption) {
    struct Case {
        const char* name;
        std::string input;
        CodingContext context;
        const char* keys;
    };
    // Holds more than is ever expected back: versions, node identifier, index, approvals, variant
    // group, annotations and dots are read, yet appear in none of the key lists below.
    const std::string full = screenWith(R"(,"description":"About","sourceId":"src","tags":["t1","MACOS-t"],)"
                                        R"("versions":[],"nodeId":"n","index":4,"approvals":[1],"variantGroup":)"
                                        R"({"_id":"g","name":"G"},"annotations":[],"dots":[])");
    // The options act independently: storybook adds `_id`, extension removes `latestVersion`, and
    // both together do both. Empty and null descriptions are left out alike, as is a local source
    // identifier. In the last case import decoding makes the identifier local, so even storybook
    // output has no `_id`.
    const Case cases[] = {
        {"plain", full, {}, "name,description,sourceId,tags,latestVersion"},
        {"storybook", full, contextWith({ModelKit::CodingUserInfoKey::forStorybookSuggestion}),
         "_id,name,description,sourceId,tags,latestVersion"},
        {"extension", full, contextWith({ModelKit::CodingUserInfoKey::forExtension}), "name,description,sourceId,tags"},
        {"extension and storybook", full,
         contextWith({ModelKit::CodingUserInfoKey::forExtension, ModelKit::CodingUserInfoKey::forStorybookSuggestion}),
         "_id,name,description,sourceId,tags"},
        {"empty description", screenWith(R"(,"description":"")"), {}, "name,latestVersion"},
        {"null description", screenWith(R"(,"description":null)"), {}, "name,latestVersion"},
        {"local source", screenWith(R"(,"sourceId":"MACOS-1")"), {}, "name,latestVersion"},
        {"local identifier for storybook", screenWith(""),
         contextWith(
             {ModelKit::CodingUserInfoKey::fromImportSource, ModelKit::CodingUserInfoKey::forStorybookSuggestion}),
         "name,latestVersion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One context serves both directions, since options such as the import form take effect
        // while decoding.
        auto screen = decodeScreen(c.input, c.context);
        // The keys are compared as one joined string, so their order counts as well.
        EXPECT_EQ(keysOf(encodeToText(screen, c.context)), c.keys);
    }
}

TEST(Screen, WritesTagsWithLocalIdentifiersAndIndexOnlyFromRequestProperties) {
    // Tags are plain text: `MACOS-t` stays, although a source identifier with that prefix would be
    // dropped. The 4 given as index must not reach the output.
    auto screen = decodeScreen(screenWith(R"(,"tags":["MACOS-t"],"index":4)"));
    auto text = encodeToText(screen);
    EXPECT_NE(text.find(R"("tags":["MACOS-t"])"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"index\""), std::string::npos) << text;
    // The written index comes from the request properties alone, so 7 appears where the decoded 4
    // did not.
    screen->requestProperties = Screen::RequestProperties{"request", 7};
    EXPECT_NE(encodeToText(screen).find(R"("index":7)"), std::string::npos);
}

TEST(Screen, DecodesTheCollectionKeys) {
    auto screen = decodeScreen(screenWith(R"(,"versions":[{"_id":"v0","snapshot":{"_id":"s0","width":1,"height":1}}],)"
                                          R"("nodeId":"n","tags":["t"],"sourceId":"src")"));
    EXPECT_EQ(screen->identifier, Identifier("s1"));
    EXPECT_EQ(screen->name, "Home");
    EXPECT_EQ(screen->description, "");
    EXPECT_EQ(screen->sourceIdentifier, Identifier("src"));
    EXPECT_EQ(screen->nodeIdentifier, Identifier("n"));
    // The count is 1 here although the screen holds two versions, v0 in the list and v1 as the
    // latest.
    EXPECT_EQ(screen->versionCount, 1);
    EXPECT_FALSE(screen->requestProperties);
    EXPECT_FALSE(screen->approvals);
    EXPECT_TRUE(screen->barrel.expired());
    EXPECT_EQ(screen->latestVersion()->collection.lock(), screen);
    ASSERT_EQ(screen->versions()->size(), 1u);
    // Versions in the list need the same back link as the latest one; each is linked separately.
    EXPECT_EQ(screen->versions()->front()->collection.lock(), screen);
}

TEST(Screen, ImportFormGivesAFreshLocalIdentifierThatIsNeverWritten) {
    auto first = decodeScreen(screenWith(""), importForm);
    // The same text is decoded twice to show that `s1` is ignored and that the local identifiers
    // are unique for each decoding.
    auto second = decodeScreen(screenWith(""), importForm);
    EXPECT_TRUE(first->identifier.isLocal());
    EXPECT_NE(first->identifier, second->identifier);
    EXPECT_TRUE(first->latestVersion()->identifier.isLocal());
    EXPECT_EQ(encodeToText(first, importForm).find("\"_id\""), std::string::npos);
}

TEST(Screen, RejectsMissingOrUnreadableKeys) {
    struct Case {
        const char* name;
        std::string input;
        CodingContext context;
    };
    // A missing `_id` fails only in the plain form, whereas the latest version is required in
    // both. Faults inside nested values are not skipped: a version without a snapshot, a variant
    // group without a name or a dot without comments rejects the whole screen.
    const Case cases[] = {
        {"no latest version", R"({"_id":"s1","name":"Home"})", {}},
        {"no latest version, import form", R"({"name":"Home"})", importForm},
        {"no identifier", std::string(R"({"name":"Home",)") + latestVersion + "}", {}},
        {"no name", std::string(R"({"_id":"s1",)") + latestVersion + "}", {}},
        {"tags not a list", screenWith(R"(,"tags":"t")"), {}},
        {"bad version", screenWith(R"(,"versions":[{"_id":"v"}])"), {}},
        {"bad annotation", screenWith(R"(,"annotations":[{"_id":"a","x":1,"y":1}])"), {}},
        {"bad dot",
         screenWith(R"(,"dots":[{"_id":"d","name":"D","x":1,"y":1,"color":{"r":1,"g":1,"b":1,"a":1}}])"),
         {}},
        {"bad variant group", screenWith(R"(,"variantGroup":{"_id":"g"})"), {}},
        {"not an object", "[]", {}},
    };
    for (const auto& c : cases) {
        // Only the exception type is checked here, so a case may fail for another reason than its
        // name says; keep each input faulty in one place.
        EXPECT_THROW(decodeScreen(c.input, c.context), DecodingError) << c.name;
    }
}

TEST(Screen, NotesPointBackToTheScreenAndCommentsToTheirDot) {
    auto screen = decodeScreen(screenWith(
        R"(,"annotations":[{"_id":"a1","text":"T","created":1,"updated":2,"x":1,"y":2,"creator":{"_id":"u1"}}],)"
        R"("dots":[{"_id":"d1","name":"D","x":1,"y":2,"color":{"r":1,"g":1,"b":1,"a":1},)"
        R"("comments":[{"_id":"c1","note":"Hi","createdAt":1,"updatedAt":2,"author":{"_id":"u2"}}]}])"));
    // Both sizes must be certain before `front()` is called on the lists.
    ASSERT_EQ(screen->annotations()->size(), 1u);
    ASSERT_EQ(screen->dots()->size(), 1u);
    EXPECT_EQ(screen->annotations()->front()->screen.lock(), screen);
    auto dot = screen->dots()->front();
    EXPECT_EQ(dot->screen.lock(), screen);
    EXPECT_EQ(dot->comments().front()->dot.lock(), dot);
    EXPECT_EQ(dot->comments().front()->author->identifier, Identifier("u2"));
    // Annotations and dots are read but not written, so a round trip would lose them.
    EXPECT_EQ(keysOf(encodeToText(screen)), "name,latestVersion");
}

TEST(Screen, AssigningListsRelinksTheirElements) {
    auto screen = decodeScreen(screenWith(""));
    auto other = decodeScreen(screenWith(R"(,"dots":[{"_id":"d1","name":"D","x":1,"y":2,)"
                                         R"("color":{"r":1,"g":1,"b":1,"a":1},"comments":[]}])"));
    auto dot = other->dots()->front();
    // A dot has a single back link, so assigning it to another screen redirects that link even
    // though `other` still lists the dot.
    screen->setDots(std::vector{dot});
    EXPECT_EQ(dot->screen.lock(), screen);
    // Dropping the list does not clear the links of its former elements; the dot keeps naming its
    // last screen.
    screen->setDots(std::nullopt);
    EXPECT_EQ(dot->screen.lock(), screen);
    // Relinking happens after the callback, so it covers elements added inside it. `other` now
    // lists the same dot twice, which does no harm.
    other->modifyDots([&](auto& dots) { dots->push_back(dot); });
    EXPECT_EQ(dot->screen.lock(), other);

    auto version = other->latestVersion();
    screen->setVersions(std::vector{version});
    EXPECT_EQ(version->collection.lock(), screen);
    // Even a callback that changes nothing relinks, which makes this a way to reclaim a version
    // that another screen took over.
    other->modifyLatestVersion([](auto&) {});
    EXPECT_EQ(version->collection.lock(), other);
    // The version has left the list by the time links are renewed, so its link to `other` stays as
    // it was.
    screen->modifyVersions([](auto& versions) { versions->clear(); });
    EXPECT_EQ(version->collection.lock(), other);
}

TEST(Screen, MadeScreensLinkTheirChildren) {
    auto source =
        decodeScreen(screenWith(R"(,"annotations":[{"_id":"a1","text":"T","created":1,"updated":2,"x":1,"y":2}])"));
    auto version = source->latestVersion();
    auto annotation = source->annotations()->front();
    // Designated initialisers must follow the order in which the fields are declared; fields left
    // out take their defaults. The children still belong to `source`, and `make` has to move their
    // links to the new screen.
    auto screen = Screen::make({.identifier = Identifier("s2"),
                                .name = "Made",
                                .latestVersion = version,
                                .annotations = std::vector{annotation}});
    EXPECT_EQ(version->collection.lock(), screen);
    EXPECT_EQ(annotation->screen.lock(), screen);
}

TEST(Screen, VersionsPathDependsOnTheContainer) {
    auto screen = decodeScreen(screenWith(""));
    EXPECT_EQ(screen->pathComponent(), "screens/s1");
    // The screen holds its container weakly, so this local variable is what keeps the project
    // alive for the path below.
    auto project = workspace::project("P");
    screen->barrel = project;
    EXPECT_EQ(screen->versionsPath(), "v2/projects/P/screens/s1/versions");
    auto styleguide = workspace::styleguide("G");
    screen->barrel = styleguide;
    // The container decides the prefix: a project's path starts with `v2/projects`, a styleguide's
    // has no version part.
    EXPECT_EQ(screen->versionsPath(), "styleguides/G/screens/s1/versions");
}

// GoogleTest runs suites whose names end in `DeathTest` before the others, as forking a process is
// safest before threads exist.
TEST(ScreenDeathTest, VersionsPathWithoutAContainerStops) {
    auto screen = decodeScreen(screenWith(""));
    {
        // The project lives only in this block; afterwards the screen's weak link is expired,
        // which is the state under test.
        auto project = workspace::project("P");
        screen->barrel = project;
    }
    // The text is a regular expression matched against the error output, hence the escaped dot.
    EXPECT_DEATH(screen->versionsPath(), "Locating project for screen failed\\.");
}
