/*
 * Checks that TermsAgreement decodes from a JSON object whose members are all required strings.
 * The tests build their input from one list of complete members, changing or dropping one member
 * at a time, and compare either the fields or the kind and path of the error.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/TermsAgreement.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using ModelKit::Identifier;
using ModelKit::TermsAgreement;
using platform::json::decodeText;
using platform::json::DecodingError;

namespace {

std::shared_ptr<TermsAgreement> decodeAgreement(const std::string& text) {
    return decodeText<std::shared_ptr<TermsAgreement>>(text);
}

// Values are raw JSON, so strings carry their own quotes. That lets a test put in null, 2 or true
// unquoted. The failure test loops over this list, so a member added here is covered there too.
const testsupport::JsonMembers completeMembers = {
    {"_id", R"("t1")"},          {"name", R"("terms")"},           {"version", R"("2.1")"},
    {"title", R"("New terms")"}, {"summary", R"("What changed")"}, {"notificationText", R"("Please agree")"},
};

// The complete agreement, and a member it does not know, with one member's value replaced, or that member left out
// when no value is given.
std::string agreementWhere(const std::string& key, const std::optional<std::string>& value) {
    auto members = completeMembers;
    members.emplace_back("other", "1");
    return testsupport::objectWith(members, key, value);
}

} // namespace

TEST(TermsAgreement, ReadsEveryTextAndIgnoresOtherKeys) {
    // The empty key matches no member, so nothing is left out and the object is complete, plus the
    // unknown "other".
    auto agreement = decodeAgreement(agreementWhere("", std::nullopt));
    EXPECT_EQ(agreement->identifier, Identifier("t1"));
    EXPECT_EQ(agreement->name, "terms");
    EXPECT_EQ(agreement->version, "2.1");
    EXPECT_EQ(agreement->title, "New terms");
    EXPECT_EQ(agreement->summary, "What changed");
    EXPECT_EQ(agreement->notificationText, "Please agree");
}

TEST(TermsAgreement, EmptyTextsAreTexts) {
    auto agreement =
        decodeAgreement(R"({"_id":"","name":"","version":"","title":"","summary":"","notificationText":""})");
    EXPECT_EQ(agreement->identifier, Identifier(""));
    EXPECT_EQ(agreement->version, "");
    EXPECT_EQ(agreement->notificationText, "");
}

// Each member goes through four failures: left out, null, a number and a boolean.
TEST(TermsAgreement, EveryKeyIsARequiredText) {
    using Kind = DecodingError::Kind;
    // An array in place of the object fails at the root, so its path is empty.
    std::vector<testsupport::DecodingFailureAtCase> cases{{"[]", Kind::typeMismatch, {}}};
    for (auto [key, value] : completeMembers) {
        const std::vector<std::string> atKey{std::string(key)};
        // A missing key is reported at the object that lacks it, hence the empty path, while a
        // null or mistyped value is reported at its own key. For "name" the paths are {} and
        // {"name"}.
        cases.push_back({agreementWhere(key, std::nullopt), Kind::keyNotFound, {}});
        cases.push_back({agreementWhere(key, "null"), Kind::valueNotFound, atKey});
        cases.push_back({agreementWhere(key, "2"), Kind::typeMismatch, atKey});
        cases.push_back({agreementWhere(key, "true"), Kind::typeMismatch, atKey});
    }
    testsupport::expectDecodingFailuresAt<TermsAgreement>(cases);
}
