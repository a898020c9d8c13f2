#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/APIConfigurationEndpoint.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using ModelKit::APIConfigurationEndpoint;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

constexpr std::string_view allEndpoints =
    R"({"api":"https://api.example.test/v1","pusherBatchAuth":"https://api.example.test/pusher/auth",)"
    R"("image":"https://img.example.test","cdn":"https://cdn.example.test/a?b=c","extensions":"https://x.example.test",)"
    R"("figma":"https://figma.example.test","scene":"https://scene.example.test","s3Accelerate":"https://s3.example.test",)"
    R"("macAppUpdate":"https://update.example.test/appcast.xml","macAppBetaUpdate":"https://update.example.test/beta.xml",)"
    R"("webApp":"https://app.example.test/#/home"})";

std::string endpointsWith(std::string_view member, std::string_view replacement) {
    std::string text(allEndpoints);
    text.replace(text.find(member), member.size(), replacement);
    return text;
}

} // namespace

TEST(APIConfigurationEndpoint, WritesBackEveryAddressUnderItsKeyInOrder) {
    auto endpoint = designmodel::decode<APIConfigurationEndpoint>(
        endpointsWith(R"({"api")", R"({"webSocket":"wss://ws.example.test","api")"));
    EXPECT_EQ(endpoint->pusherBatchAuthentication.absoluteString(), "https://api.example.test/pusher/auth");
    EXPECT_EQ(endpoint->update.absoluteString(), "https://update.example.test/appcast.xml");
    EXPECT_EQ(endpoint->betaUpdate.absoluteString(), "https://update.example.test/beta.xml");
    EXPECT_EQ(encodeToText(endpoint), allEndpoints);
}

TEST(APIConfigurationEndpoint, EveryAddressIsRequiredUnderItsOwnKey) {
    using Kind = DecodingError::Kind;
    const struct {
        std::string_view member;
        std::string_view replacement;
        Kind kind;
    } cases[] = {
        {R"("macAppUpdate")", R"("update")", Kind::keyNotFound},
        {R"("pusherBatchAuth")", R"("pusherBatchAuthentication")", Kind::keyNotFound},
        {R"(,"webApp":"https://app.example.test/#/home")", "", Kind::keyNotFound},
        {R"("https://img.example.test")", "null", Kind::valueNotFound},
        {R"("https://cdn.example.test/a?b=c")", "443", Kind::typeMismatch},
        {R"("https://scene.example.test")", R"("")", Kind::dataCorrupted},
        {R"("https://s3.example.test")", R"("not a url")", Kind::dataCorrupted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        try {
            designmodel::decode<APIConfigurationEndpoint>(endpointsWith(c.member, c.replacement));
            ADD_FAILURE() << "decoded without an error";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << error.description();
        }
    }
}
