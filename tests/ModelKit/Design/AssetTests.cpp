/*
 * Checks assets and their renditions, the contents, in two JSON forms: the plain one and the
 * import form chosen by the coding context. The context decides whether a rendition's path is
 * written and whether an asset must have an identifier and contents. Round-trip and failure tables
 * cover both forms, and separate tests follow the density fallback and the weak references from
 * renditions to their asset.
 */
#include "ModelKit/DesignModelTesting.hpp"

#include "ModelKit/Design/Asset.hpp"
#include "ModelKit/Design/Density.hpp"

#include <gtest/gtest.h>

using designmodel::RoundTripCase;
using testsupport::DecodingFailureCase;
using Kind = platform::json::DecodingError::Kind;
using ModelKit::Asset;
using ModelKit::Identifier;

// A numeric "densityScale" wins over "density", which is consulted only when the number is
// missing, null or of another type. Neither key makes decoding fail; if both are unusable, the
// scale has no value.
TEST(Asset, ContentDensityFallsBackToTheNamedDensity) {
    struct Case {
        const char* json;
        std::optional<double> densityScale;
    };
    // In the first row 3 wins over the 1 that "1x" would give. In the third the text "2" is not
    // converted to a number, so "xxxhdpi" supplies 4. Names must match exactly: "hdpi" gives 1.5
    // but "HDPI" gives nothing, and neither does the unknown "4x".
    const Case cases[] = {
        {R"({"densityScale":3,"density":"1x"})", 3},
        {R"({"density":"hdpi"})", 1.5},
        {R"({"densityScale":"2","density":"xxxhdpi"})", 4},
        {R"({"densityScale":null,"density":"mdpi"})", 1},
        {R"({"density":"4x"})", std::nullopt},
        {R"({"density":"HDPI"})", std::nullopt},
        {R"({"density":2})", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(designmodel::decode<Asset::Content>(testCase.json)->densityScale, testCase.densityScale)
            << testCase.json;
    }
    EXPECT_EQ(ModelKit::scaleFactor(ModelKit::Density::xxhdpi), 3);
    EXPECT_EQ(ModelKit::scaleFactor(ModelKit::Density::_2x), 2);
}

TEST(Asset, ContentRoundTrips) {
    // The first row reads the identifier, the optimized flag and the path, but none of them is
    // written in the plain form. A named density does not survive either: "xhdpi" comes back as
    // the number 2. The format "jpeg" is unknown and dropped, whereas "jpg" is kept.
    const RoundTripCase plainCases[] = {
        {"every written key",
         R"({"_id":"C","url":"https://cdn.example/a.png","originalURL":"https://cdn.example/o.png","status":"ready",)"
         R"("optimized":true,"densityScale":2,"format":"webp","path":"/tmp/a.png"})",
         R"({"url":"https://cdn.example/a.png","originalURL":"https://cdn.example/o.png","status":"ready",)"
         R"("densityScale":2,"format":"webp"})"},
        {"named density is written as its factor", R"({"density":"xhdpi","format":"jpg"})",
         R"({"densityScale":2,"format":"jpg"})"},
        {"unknown status and format", R"({"status":"done","format":"jpeg"})", "{}"},
    };
    designmodel::expectRoundTrips<Asset::Content>(plainCases);

    // With the import context the path is part of the output, so this input comes back unchanged.
    const RoundTripCase importCases[] = {
        {"path in the import form", R"({"densityScale":1,"format":"svg","path":"/tmp/a.svg"})"},
    };
    designmodel::expectRoundTrips<Asset::Content>(importCases, designmodel::importContext());
    // The path is read without the import context as well; the context affects only whether it is
    // written.
    EXPECT_EQ(designmodel::decode<Asset::Content>(R"({"path":"/x"})")->imagePath, "/x");
}

TEST(Asset, ContentDecodingFailures) {
    // These keys are strict, in contrast to the density, status and format. Text that is no valid
    // URL is dataCorrupted, while a number in its place is a typeMismatch. The flag, path and
    // identifier must have the right type even though the plain form does not write them.
    const DecodingFailureCase cases[] = {
        {"invalid URL", R"({"url":"not a url"})", Kind::dataCorrupted},
        {"URL as number", R"({"originalURL":1})", Kind::typeMismatch},
        {"optimized as text", R"({"optimized":"yes"})", Kind::typeMismatch},
        {"path as number", R"({"path":1})", Kind::typeMismatch},
        {"identifier as number", R"({"_id":1})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Asset::Content>(cases);
}

TEST(Asset, RoundTrips) {
    // The second row's "layerId" has the prefix of a local identifier and is therefore left out,
    // while "L" is written. A missing "autoExported" is written as false.
    const RoundTripCase plainCases[] = {
        {"identifier and bitmap flag are never written",
         R"({"_id":"A","displayName":"Icon","layerName":"icon","layerId":"L","isBitmap":true,)"
         R"("contents":[{"densityScale":1,"format":"png"}],"autoExported":true})",
         R"({"displayName":"Icon","layerName":"icon","layerId":"L","contents":[{"densityScale":1,"format":"png"}],)"
         R"("autoExported":true})"},
        {"local layer identifier", R"({"_id":"A","displayName":"I","layerName":"i","layerId":"MACOS-1","contents":[]})",
         R"({"displayName":"I","layerName":"i","contents":[],"autoExported":false})"},
    };
    designmodel::expectRoundTrips<Asset>(plainCases);

    // Contents may be missing in the import form, but they are still written, as an empty list.
    // The context also reaches the renditions inside the asset, so their paths appear.
    const RoundTripCase importCases[] = {
        {"import form without contents", R"({"displayName":"I","layerName":"i"})",
         R"({"displayName":"I","layerName":"i","contents":[],"autoExported":false})"},
        {"rendition paths in the import form", R"({"displayName":"I","layerName":"i","contents":[{"path":"/a"}]})",
         R"({"displayName":"I","layerName":"i","contents":[{"path":"/a"}],"autoExported":false})"},
    };
    designmodel::expectRoundTrips<Asset>(importCases, designmodel::importContext());

    // The identifier "A" in the input is not taken over in the import form; the asset gets a local
    // one. The bitmap flag is checked on the object because it never appears in the output.
    auto imported = designmodel::decode<Asset>(R"({"_id":"A","displayName":"I","layerName":"i","isBitmap":true})",
                                               designmodel::importContext());
    EXPECT_TRUE(imported->identifier.isLocal());
    EXPECT_TRUE(imported->isBitmap);
    EXPECT_TRUE(imported->contents().empty());
}

TEST(Asset, DecodingFailures) {
    // The plain form requires the identifier and contents that the import form can do without. An
    // invalid URL in one rendition fails the whole asset and keeps its kind, dataCorrupted.
    const DecodingFailureCase plainCases[] = {
        {"missing identifier", R"({"displayName":"I","layerName":"i","contents":[]})", Kind::keyNotFound},
        {"missing contents", R"({"_id":"A","displayName":"I","layerName":"i"})", Kind::keyNotFound},
        {"missing display name", R"({"_id":"A","layerName":"i","contents":[]})", Kind::keyNotFound},
        {"failing rendition", R"({"_id":"A","displayName":"I","layerName":"i","contents":[{"url":"x y"}]})",
         Kind::dataCorrupted},
    };
    testsupport::expectDecodingFailures<Asset>(plainCases);

    // The import form still requires the layer name, and a bitmap flag of the wrong type is an
    // error rather than false.
    const DecodingFailureCase importCases[] = {
        {"missing layer name", R"({"displayName":"I"})", Kind::keyNotFound},
        {"bitmap flag as text", R"({"displayName":"I","layerName":"i","isBitmap":"no"})", Kind::typeMismatch},
    };
    testsupport::expectDecodingFailures<Asset>(importCases, designmodel::importContext());
}

// Covers the ways a rendition reaches an asset: make, decoding, a modify callback and a setter.
// The reference is weak and is compared by pointer identity.
TEST(Asset, RenditionsPointBackToTheirAsset) {
    std::vector<std::shared_ptr<Asset::Content>> contents;
    for (auto format : {Asset::Content::Format::png, Asset::Content::Format::pdf, Asset::Content::Format::svg}) {
        contents.push_back(Asset::Content::make(std::nullopt, 1, format));
    }
    auto asset = Asset::make(Identifier::local(), "Icon", "Icon", Identifier("L"), false, contents, false);
    for (const auto& content : asset->contents()) {
        EXPECT_EQ(content->asset.lock(), asset);
    }

    auto decoded = designmodel::decode<Asset>(R"({"_id":"A","displayName":"I","layerName":"i","contents":[{}]})");
    EXPECT_EQ(decoded->contents().front()->asset.lock(), decoded);

    auto added = Asset::Content::make(std::nullopt, 2, std::nullopt);
    decoded->modifyContents([&](auto& list) { list.push_back(added); });
    EXPECT_EQ(added->asset.lock(), decoded);

    // Keeps the first rendition alive beyond the setter, which replaces the whole list of two. It
    // still points to the asset afterwards, so the reference does not prove that the asset holds
    // it.
    auto replaced = decoded->contents().front();
    decoded->setContents({Asset::Content::make(std::nullopt, 3, std::nullopt)});
    EXPECT_EQ(replaced->asset.lock(), decoded);
    EXPECT_EQ(decoded->contents().front()->asset.lock(), decoded);
}
