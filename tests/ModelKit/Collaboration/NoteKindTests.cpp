/*
 * Checks how a note kind is read from JSON and how little of it is written. Reading needs an
 * identifier, a name and a complete colour, while the organization flag may be left out; a table
 * of readable inputs and a list of failing ones cover both sides.
 */
#include "ModelKit/Collaboration/NoteKind.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

using ModelKit::Identifier;
using ModelKit::NoteKind;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

TEST(NoteKind, OrganizationFlagDefaultsToFalse) {
    struct Case {
        const char* input;
        bool belongsToOrganization;
    };
    // A missing flag and a null one both read as false.
    const Case cases[] = {
        {R"({"_id":"k","name":"Bug","color":{"r":1,"g":2,"b":3,"a":1}})", false},
        {R"({"_id":"k","name":"Bug","color":{"r":1,"g":2,"b":3,"a":1},"organizationNoteType":null})", false},
        {R"({"_id":"k","name":"Bug","color":{"r":1,"g":2,"b":3,"a":1},"organizationNoteType":true})", true},
    };
    for (const auto& c : cases) {
        auto kind = decodeText<std::shared_ptr<NoteKind>>(c.input);
        EXPECT_EQ(kind->identifier, Identifier("k"));
        EXPECT_EQ(kind->name, "Bug");
        EXPECT_EQ(kind->belongsToOrganization, c.belongsToOrganization) << c.input;
        // Only the colour is written, so the expected text is the same for the three inputs,
        // whatever the flag.
        EXPECT_EQ(encodeToText(kind), R"({"color":{"r":1,"g":2,"b":3,"a":1}})");
    }
}

TEST(NoteKind, RejectsMissingOrUnreadableKeys) {
    // The fourth colour lacks its alpha, and the last flag is text that is not converted to a
    // Boolean. The check accepts any kind of DecodingError.
    const char* inputs[] = {
        R"({"name":"Bug","color":{"r":1,"g":2,"b":3,"a":1}})",
        R"({"_id":"k","color":{"r":1,"g":2,"b":3,"a":1}})",
        R"({"_id":"k","name":"Bug"})",
        R"({"_id":"k","name":"Bug","color":{"r":1,"g":2,"b":3}})",
        R"({"_id":"k","name":"Bug","color":{"r":1,"g":2,"b":3,"a":1},"organizationNoteType":"yes"})",
    };
    for (const auto* input : inputs) {
        EXPECT_THROW(decodeText<std::shared_ptr<NoteKind>>(input), DecodingError) << input;
    }
}
