/*
 * Checks the table of service addresses by decoding a complete document, replacing parts of it and
 * encoding the result. Every address is required, must be a URL, and is found under its JSON key
 * even where the field has another name. Unknown keys are ignored and are not written back.
 */
#include "ModelKit/DesignModelTesting.hpp"
#include "ModelKit/Service/APIConfigurationEndpoint.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using ModelKit::APIConfigurationEndpoint;
using platform::json::DecodingError;
using platform::json::encodeToText;

namespace {

// Every address is different, so a mixed-up key is noticed. The query in cdn and the fragment in
// webApp must come through the URL type unaltered, because the encoded text is compared with this
// one character by character.
constexpr std::string_view allEndpoints =
    R"({"api":"https://api.example.test/v1","pusherBatchAuth":"https://api.example.test/pusher/auth",)"
    R"("image":"https://img.example.test","cdn":"https://cdn.example.test/a?b=c","extensions":"https://x.example.test",)"
    R"("figma":"https://figma.example.test","scene":"https://scene.example.test","s3Accelerate":"https://s3.example.test",)"
    R"("macAppUpdate":"https://update.example.test/appcast.xml","macAppBetaUpdate":"https://update.example.test/beta.xml",)"
    R"("webApp":"https://app.example.test/#/home"})";

std::string endpointsWith(std::string_view member, std::string_view replacement) {
    return testsupport::documentWith(allEndpoints, member, replacement);
}

} // namespace

TEST(APIConfigurationEndpoint, WritesBackEveryAddressUnderItsKeyInOrder) {
    // The opening brace is part of the text being replaced, which places the unknown webSocket key
    // before all others.
    auto endpoint = designmodel::decode<APIConfigurationEndpoint>(
        endpointsWith(R"({"api")", R"({"webSocket":"wss://ws.example.test","api")"));
    // These three fields are the ones whose names differ from their keys: pusherBatchAuth,
    // macAppUpdate and macAppBetaUpdate.
    EXPECT_EQ(endpoint->pusherBatchAuthentication.absoluteString(), "https://api.example.test/pusher/auth");
    EXPECT_EQ(endpoint->update.absoluteString(), "https://update.example.test/appcast.xml");
    EXPECT_EQ(endpoint->betaUpdate.absoluteString(), "https://update.example.test/beta.xml");
    EXPECT_EQ(encodeToText(endpoint), allEndpoints);
}

TEST(APIConfigurationEndpoint, EveryAddressIsRequiredUnderItsOwnKey) {
    using Kind = DecodingError::Kind;
    // Renaming a key to its field name leaves the real key absent, hence keyNotFound. The web app
    // case also removes the comma before the member, since it is the last one and the document
    // must stay valid JSON.
    const testsupport::DecodingFailureCase cases[] = {
        {"update under its field name", endpointsWith(R"("macAppUpdate")", R"("update")"), Kind::keyNotFound},
        {"authentication under its field name", endpointsWith(R"("pusherBatchAuth")", R"("pusherBatchAuthentication")"),
         Kind::keyNotFound},
        {"no web app", endpointsWith(R"(,"webApp":"https://app.example.test/#/home")", ""), Kind::keyNotFound},
        {"null image", endpointsWith(R"("https://img.example.test")", "null"), Kind::valueNotFound},
        {"numeric content network", endpointsWith(R"("https://cdn.example.test/a?b=c")", "443"), Kind::typeMismatch},
        {"empty scene", endpointsWith(R"("https://scene.example.test")", R"("")"), Kind::dataCorrupted},
        {"storage address not a URL", endpointsWith(R"("https://s3.example.test")", R"("not a url")"),
         Kind::dataCorrupted},
    };
    testsupport::expectDecodingFailures<APIConfigurationEndpoint>(cases);
}
