/*
 * Decodes the app update announcement and encodes it again, comparing the texts. The popup, banner
 * and lifesaver parts are each optional, and a part that is absent or null is left out of the
 * output. A part that is present must be valid in full, otherwise the whole announcement fails to
 * decode.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/APIConfigurationAppUpdateAnnouncement.hpp"

#include <gtest/gtest.h>

using ModelKit::APIConfigurationAppUpdateAnnouncement;
using platform::json::DecodingError;
using platform::json::encodeToText;

TEST(APIConfigurationAppUpdateAnnouncement, WritesBackThePartsItHas) {
    // A case with two texts expects its input back unchanged; a third text gives the expected
    // output when it differs. Output follows the fixed key order: lifesaver before banner comes
    // back as banner then lifesaver, with title ahead of message. The button inside a banner is an
    // unknown key there, so it is dropped without an error.
    const designmodel::RoundTripCase cases[] = {
        {"no parts", "{}"},
        {"null parts", R"({"popup":null,"banner":null,"lifesaver":null})", "{}"},
        {"every part in full",
         R"({"popup":{"title":"New","message":"m1","button":{"text":"Get","url":"https://example.test/get"}},)"
         R"("banner":{"title":"Banner","message":"m2","link":{"text":"More"}},)"
         R"("lifesaver":{"title":"Help","message":"m3","url":"https://example.test/help"}})"},
        {"parts read in table order", R"({"lifesaver":{"message":"m3","title":"Help"},"banner":{"message":"m2"}})",
         R"({"banner":{"message":"m2"},"lifesaver":{"title":"Help","message":"m3"}})"},
        {"a banner's button is not its link", R"({"banner":{"message":"m","button":{"text":"Get"}}})",
         R"({"banner":{"message":"m"}})"},
    };
    designmodel::expectRoundTrips<APIConfigurationAppUpdateAnnouncement>(cases);
}

TEST(APIConfigurationAppUpdateAnnouncement, MadeEmptyItWritesAnEmptyObject) {
    auto announcement = APIConfigurationAppUpdateAnnouncement::make();
    EXPECT_FALSE(announcement->popup || announcement->banner || announcement->lifesaver);
    EXPECT_EQ(encodeToText(announcement), "{}");
}

TEST(APIConfigurationAppUpdateAnnouncement, APartThatFailsFailsTheAnnouncement) {
    using Kind = DecodingError::Kind;
    // The parts differ in what they require: a popup needs a title and a button with text, and a
    // lifesaver needs a title, while a banner may omit its title. An optional member still has to
    // have the right type once it is given, as the numeric banner title shows.
    const testsupport::DecodingFailureCase cases[] = {
        {"popup without button", R"({"popup":{"title":"t","message":"m"}})", Kind::keyNotFound},
        {"popup button without text", R"({"popup":{"title":"t","message":"m","button":{}}})", Kind::keyNotFound},
        {"popup without title", R"({"popup":{"message":"m","button":{"text":"b"}}})", Kind::keyNotFound},
        {"banner without message", R"({"banner":{"title":"t"}})", Kind::keyNotFound},
        {"banner title as a number", R"({"banner":{"title":1,"message":"m"}})", Kind::typeMismatch},
        {"banner link as text", R"({"banner":{"message":"m","link":"https://example.test"}})", Kind::typeMismatch},
        {"lifesaver address as an object", R"({"lifesaver":{"title":"t","message":"m","url":{}}})", Kind::typeMismatch},
        {"lifesaver without title", R"({"lifesaver":{"message":"m"}})", Kind::keyNotFound},
        {"part as a list", R"({"popup":[]})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<APIConfigurationAppUpdateAnnouncement>(cases);
}
