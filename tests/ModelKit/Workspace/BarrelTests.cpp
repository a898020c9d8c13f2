#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Workspace/Barrel.hpp"

#include <gtest/gtest.h>

using designmodel::FailureCase;
using designmodel::RoundTripCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Barrel;
using ModelKit::Identifier;

TEST(Barrel, KindTexts) {
    struct Case {
        Barrel::Kind kind;
        const char* text;
    };
    const Case cases[] = {{Barrel::Kind::android, "android"},
                          {Barrel::Kind::iOS, "ios"},
                          {Barrel::Kind::web, "web"},
                          {Barrel::Kind::macOS, "osx"},
                          {Barrel::Kind::base, "base"}};
    for (const auto& testCase : cases) {
        auto json = std::string("\"") + testCase.text + "\"";
        EXPECT_EQ(platform::json::encodeToText(testCase.kind), json);
        EXPECT_EQ(designmodel::decode<Barrel::Kind>(json), testCase.kind);
    }
    for (const char* text : {R"("iOS")", R"("macos")", R"("macOS")", R"("")"}) {
        EXPECT_THROW(designmodel::decode<Barrel::Kind>(text), platform::json::DecodingError) << text;
        EXPECT_FALSE(platform::json::fromRawValue<Barrel::Kind>(std::string_view(text)));
    }
    EXPECT_THROW(designmodel::decode<Barrel::Kind>("1"), platform::json::DecodingError);
}

TEST(Barrel, CandidateTextStyleRoundTrips) {
    const RoundTripCase cases[] = {
        {"flat object", R"({"name":"Body","sourceId":"S","fontFace":"Inter","fontSize":14,"textAlign":"left"})"},
        {"without source", R"({"name":"Body","fontFace":"Inter","fontSize":14})"},
        {"null source", R"({"name":"Body","sourceId":null,"fontFace":"Inter","fontSize":14})",
         R"({"name":"Body","fontFace":"Inter","fontSize":14})"},
        {"local source is left out", R"({"name":"Body","sourceId":"MACOS-1","fontFace":"Inter","fontSize":14})",
         R"({"name":"Body","fontFace":"Inter","fontSize":14})"},
    };
    designmodel::expectRoundTrips<Barrel::CandidateTextStyle>(cases);
    designmodel::expectRoundTrips<Barrel::CandidateTextStyle>(cases, designmodel::importContext());

    auto candidate = designmodel::decode<Barrel::CandidateTextStyle>(
        R"({"name":"Body","sourceId":"MACOS-1","fontFace":"Inter","fontSize":14})");
    EXPECT_EQ(candidate.sourceIdentifier, Identifier("MACOS-1"));
    EXPECT_EQ(candidate.textStyle->fontName(), "Inter");
    auto copy = candidate;
    copy.textStyle->setFontSize(20);
    EXPECT_EQ(candidate.textStyle->fontSize(), 20);
}

TEST(Barrel, CandidateTextStyleFailures) {
    const FailureCase cases[] = {
        {"missing name", R"({"fontFace":"Inter","fontSize":14})", Kind::keyNotFound},
        {"name as number", R"({"name":1,"fontFace":"Inter","fontSize":14})", Kind::typeMismatch},
        {"source as number", R"({"name":"Body","sourceId":2,"fontFace":"Inter","fontSize":14})", Kind::typeMismatch},
        {"missing text style key", R"({"name":"Body","fontFace":"Inter"})", Kind::keyNotFound},
    };
    designmodel::expectDecodingFailures<Barrel::CandidateTextStyle>(cases);
}

TEST(Barrel, IsAPolymorphicBase) {
    struct Container : Barrel {};
    std::shared_ptr<Barrel> barrel = std::make_shared<Container>();
    barrel->identifier = Identifier("P1");
    EXPECT_NE(std::dynamic_pointer_cast<Container>(barrel), nullptr);
}
