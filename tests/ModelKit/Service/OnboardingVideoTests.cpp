/*
 * Checks how onboarding videos are read from and written to JSON, with the emphasis on which
 * faults are forgiven. The two enumeration lists are lenient: one bad element empties its list and
 * the video still decodes. The video identifier is strict, and a value of another type makes
 * decoding throw. Encoding to exact text then shows which fields ended up set and in what order
 * they are written.
 */
#include "ModelKit/Service/OnboardingVideo.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ModelKit::OnboardingVideo;
using ModelKit::User;
using platform::json::decodeText;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

std::shared_ptr<OnboardingVideo> decodeVideo(const std::string& text) {
    return decodeText<std::shared_ptr<OnboardingVideo>>(text);
}

} // namespace

TEST(OnboardingVideo, WritesBackWhatItReads) {
    struct Case {
        const char* input;
        const char* output;
    };
    // Lists keep their element order and their duplicates. Empty lists and an empty "videoId"
    // count as set and are written, while nulls and unknown keys disappear.
    const Case cases[] = {
        {R"({})", R"({})"},
        {R"({"barrelTypes":["styleguide","project"],"videoId":"v1","targetProfessions":["designer","other"]})",
         R"({"targetProfessions":["designer","other"],"videoId":"v1","barrelTypes":["styleguide","project"]})"},
        {R"({"targetProfessions":[],"barrelTypes":[]})", R"({"targetProfessions":[],"barrelTypes":[]})"},
        {R"({"targetProfessions":["designer","designer"]})", R"({"targetProfessions":["designer","designer"]})"},
        {R"({"targetProfessions":null,"videoId":null,"barrelTypes":null})", R"({})"},
        {R"({"videoId":"","unknown":1})", R"({"videoId":""})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeToText(decodeVideo(c.input)), c.output) << c.input;
    }
}

TEST(OnboardingVideo, OneUnreadableElementEmptiesTheWholeList) {
    // Element names are matched with their case, so "Designer" is as unreadable as "astronaut",
    // and a null element counts as unreadable too. A value that is not a list at all gives the
    // same empty result as a bad element.
    const char* inputs[] = {
        R"({"targetProfessions":["designer","astronaut"],"videoId":"v1"})",
        R"({"targetProfessions":["designer",null],"videoId":"v1"})",
        R"({"targetProfessions":["Designer"],"videoId":"v1"})",
        R"({"targetProfessions":"designer","videoId":"v1"})",
        R"({"barrelTypes":["project","Styleguide"],"videoId":"v1"})",
        R"({"barrelTypes":"project","videoId":"v1"})",
        R"({"barrelTypes":[["project"]],"videoId":"v1"})",
        R"({"barrelTypes":{"project":true},"videoId":"v1"})",
    };
    for (const auto* input : inputs) {
        auto video = decodeVideo(input);
        // Each input sets just one of the lists, so both must be empty: one was given up, the
        // other never sent.
        EXPECT_FALSE(video->targetProfessions || video->barrelKinds) << input;
        EXPECT_EQ(encodeToText(video), R"({"videoId":"v1"})") << input;
    }
}

TEST(OnboardingVideo, ListsAreIndependent) {
    auto video = decodeVideo(R"({"targetProfessions":["copywriter","x"],"barrelTypes":["project"]})");
    // The readable "copywriter" is not salvaged from beside "x", yet the other list is untouched
    // by that failure.
    EXPECT_FALSE(video->targetProfessions);
    EXPECT_EQ(video->barrelKinds, std::vector<OnboardingVideo::BarrelKind>{OnboardingVideo::BarrelKind::project});
}

TEST(OnboardingVideo, ReadsEveryProfession) {
    auto video = decodeVideo(R"({"targetProfessions":["developer","designer","productManager","qualityAssurance",)"
                             R"("copywriter","marketing","other"]})");
    const std::vector<User::Profession> expected = {
        User::Profession::developer,      User::Profession::designer,
        User::Profession::productManager, User::Profession::qualityAssurance,
        User::Profession::copywriter,     User::Profession::marketing,
        User::Profession::other,
    };
    // An optional compared with a plain vector is equal only when it holds a value, so this also
    // proves the list was read.
    EXPECT_EQ(video->targetProfessions, expected);
}

TEST(OnboardingVideo, AVideoIdentifierThatIsNoTextFailsTheVideo) {
    // A null "videoId" is accepted in the table further up; a number, list or boolean is not. The
    // last text fails because the top level must be an object.
    for (const auto* input : {R"({"videoId":12})", R"({"videoId":["v1"]})", R"({"videoId":false})", R"([])"}) {
        EXPECT_THROW(decodeVideo(input), DecodingError) << input;
    }
}

TEST(OnboardingVideo, MadeVideosWriteWhatIsSet) {
    // The made video tells an empty list from no value: the first is written as [], and the absent
    // "videoId" is skipped.
    auto video =
        OnboardingVideo::make(std::vector<User::Profession>{}, std::nullopt,
                              std::vector<OnboardingVideo::BarrelKind>{OnboardingVideo::BarrelKind::styleguide});
    EXPECT_EQ(encodeToText(video), R"({"targetProfessions":[],"barrelTypes":["styleguide"]})");
    EXPECT_EQ(encodeToText(OnboardingVideo::make()), "{}");
}
