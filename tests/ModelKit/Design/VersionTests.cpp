/*
 * Checks how a Version is read and written and how it stays linked to its commit and snapshot.
 * Decoding takes in more than encoding gives back, since only the commit and the snapshot are
 * written. The children hold weak references to their version, set when it is decoded, made,
 * assigned to or changed. The last test follows those references as children are replaced and
 * handed to another version.
 */
#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Design/Version.hpp"
#include "Platform/Json/Reader.hpp"
#include "Support/ImportContext.hpp"

#include <gtest/gtest.h>

#include <string>

using ModelKit::Commit;
using ModelKit::Identifier;
using ModelKit::Snapshot;
using ModelKit::Version;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;
using testsupport::importContext;

namespace {

// A snapshot that decodes in the plain form, so that a failing row in the tests below fails for
// the key it changes.
constexpr const char* snapshot = R"({"_id":"sn","width":10,"height":20})";

// The members follow the snapshot object directly, so a non-empty text must start with a comma. An
// empty one gives the smallest version the plain form accepts.
std::string versionWith(const std::string& members) {
    return std::string(R"({"_id":"v1","snapshot":)") + snapshot + members + "}";
}

} // namespace

TEST(Version, OnlyASnapshotDecodesInTheImportForm) {
    // The creation date is absent from the input and is filled in with the current time, so it is
    // checked to lie between two readings of the clock taken around the decode.
    auto before = platform::Date::now();
    auto version = decodeText<std::shared_ptr<Version>>(R"({"snapshot":{"width":10,"height":20}})", importContext());
    EXPECT_TRUE(version->identifier.isLocal());
    EXPECT_EQ(version->commit(), nullptr);
    EXPECT_EQ(version->creator, nullptr);
    EXPECT_FALSE(version->snapshotURL);
    EXPECT_GE(version->createDate, before);
    EXPECT_LE(version->createDate, platform::Date::now());
    EXPECT_EQ(version->snapshot()->version.lock(), version);
}

TEST(Version, DecodesEveryField) {
    auto version = decodeText<std::shared_ptr<Version>>(
        versionWith(R"(,"commit":{"message":"First"},"creator":{"_id":"u1","email":"a@b.c"},"created":12,)"
                    R"("fullSnapshotUrl":"https://example.com/full.png")"));
    EXPECT_EQ(version->identifier, Identifier("v1"));
    EXPECT_EQ(version->commit()->message, "First");
    EXPECT_EQ(version->commit()->version.lock(), version);
    EXPECT_EQ(version->creator->email, "a@b.c");
    // The number in the JSON counts seconds from the platform's reference date, not from the Unix
    // epoch.
    EXPECT_EQ(version->createDate.timeIntervalSinceReferenceDate(), 12);
    EXPECT_EQ(version->snapshotURL->absoluteString(), "https://example.com/full.png");
    EXPECT_EQ(version->snapshot()->identifier, Identifier("sn"));
}

TEST(Version, ASnapshotAddressWithAFragmentIsAnAddress) {
    auto version = decodeText<std::shared_ptr<Version>>(
        versionWith(R"(,"fullSnapshotUrl":"https://cdn.example/full.png#v2")"));
    EXPECT_EQ(version->snapshotURL->absoluteString(), "https://cdn.example/full.png#v2");
}

// The identifier, creator, date and address are read but not written. The snapshot comes back
// without its identifier and with two empty lists that the input did not have.
TEST(Version, WritesOnlyCommitAndSnapshot) {
    auto full = decodeText<std::shared_ptr<Version>>(
        versionWith(R"(,"commit":{"message":"First"},"creator":{"_id":"u1"},"created":12,)"
                    R"("fullSnapshotUrl":"https://example.com/full.png")"));
    EXPECT_EQ(encodeToText(full), R"({"commit":{"message":"First"},"snapshot":{"width":10,"height":20,)"
                                  R"("componentIds":[],"componentNames":[]}})");
    auto bare = decodeText<std::shared_ptr<Version>>(versionWith(""));
    auto text = encodeToText(bare);
    EXPECT_EQ(text.find("\"commit\""), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the snapshot key.
    EXPECT_EQ(text.rfind(R"({"snapshot":)", 0), 0u) << text;
}

TEST(Version, RejectsMissingOrUnreadableKeys) {
    // The optional keys are strict once they are present: an empty address, a number and a
    // relative address such as full.png#v2 each fail the whole version. A creator must be an
    // object with an identifier.
    const std::string inputs[] = {
        R"({"_id":"v1"})",
        std::string(R"({"snapshot":)") + snapshot + "}",
        versionWith(R"(,"commit":{"message":5})"),
        versionWith(R"(,"creator":{"email":"a@b.c"})"),
        versionWith(R"(,"creator":"u1")"),
        versionWith(R"(,"created":"yesterday")"),
        versionWith(R"(,"fullSnapshotUrl":"")"),
        versionWith(R"(,"fullSnapshotUrl":3)"),
        versionWith(R"(,"fullSnapshotUrl":"full.png#v2")"),
    };
    for (const auto& input : inputs) {
        EXPECT_THROW(decodeText<std::shared_ptr<Version>>(input), DecodingError) << input;
    }
    // The import form makes up for missing identifiers, but a version without a snapshot still
    // fails.
    EXPECT_THROW(decodeText<std::shared_ptr<Version>>(R"({"_id":"v1"})", importContext()), DecodingError);
}

TEST(Version, AssignmentsRelinkWithoutUnlinkingTheOldChildren) {
    auto version = decodeText<std::shared_ptr<Version>>(versionWith(R"(,"commit":{})"));
    // These strong references keep the replaced children alive, so that their back-references can
    // still be read after the version has let go of them.
    auto oldSnapshot = version->snapshot();
    auto oldCommit = version->commit();

    auto newSnapshot = decodeText<std::shared_ptr<Snapshot>>(snapshot);
    version->setSnapshot(newSnapshot);
    EXPECT_EQ(newSnapshot->version.lock(), version);
    EXPECT_EQ(oldSnapshot->version.lock(), version);

    // Removing the commit does not clear the old commit's reference, so a set reference does not
    // prove that the version still holds the child.
    version->setCommit(nullptr);
    EXPECT_EQ(oldCommit->version.lock(), version);

    auto newCommit = Commit::make(nullptr, "Second", nullptr);
    // The change receives the commit pointer by reference, and the new commit is linked once the
    // change has returned.
    version->modifyCommit([&](auto& commit) { commit = newCommit; });
    EXPECT_EQ(newCommit->version.lock(), version);

    // Making a second version from the old children moves their references to it, so a child
    // points at the owner that linked it last.
    auto made = Version::make({.identifier = Identifier("v2"), .commit = oldCommit, .snapshot = oldSnapshot});
    EXPECT_EQ(oldCommit->version.lock(), made);
    EXPECT_EQ(oldSnapshot->version.lock(), made);
}
