/*
 * Decodes export formats from JSON and compares them with expected values. The scale is required
 * and numeric, while the file format is optional and becomes empty when it is not recognised.
 */
#include "QuarvelKit/Models/Sketch/ExportFormat.hpp"
#include "Support/DecodingFailures.hpp"

#include <gtest/gtest.h>

#include <string>

using QuarvelKit::ExportFormat;
using Extension = QuarvelKit::ExportFormat::Extension;
using testsupport::decodingFailure;

// Matching is exact: "PNG" and "jpeg" give no extension, although "png" and "jpg" are known. A
// number or a missing member gives the same empty result, and the scale is still kept.
TEST(ExportFormat, ReadsTheScaleAndOnlyTheExactLowerCaseFormats) {
    struct Case {
        std::string json;
        ExportFormat expected;
    };
    const Case cases[] = {
        {R"({"scale": 2, "fileFormat": "svg"})", {2, Extension::SVG}},
        {R"({"scale": 0.5, "fileFormat": "png"})", {0.5, Extension::PNG}},
        {R"({"scale": 1, "fileFormat": "jpg"})", {1, Extension::JPG}},
        {R"({"scale": 1, "fileFormat": "tiff"})", {1, Extension::TIFF}},
        {R"({"scale": 1, "fileFormat": "webp"})", {1, Extension::WEBP}},
        {R"({"scale": 1, "fileFormat": "pdf"})", {1, Extension::PDF}},
        {R"({"scale": 1, "fileFormat": "eps"})", {1, Extension::EPS}},
        {R"({"scale": 1, "fileFormat": "PNG"})", {1, std::nullopt}},
        {R"({"scale": 1, "fileFormat": "jpeg"})", {1, std::nullopt}},
        {R"({"scale": 1, "fileFormat": 3})", {1, std::nullopt}},
        {R"({"scale": 3})", {3, std::nullopt}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::json::decodeText<ExportFormat>(c.json), c.expected) << c.json;
    }
    // A missing, textual or null scale fails the whole format, even next to a valid fileFormat.
    for (auto json : {R"({"fileFormat": "png"})", R"({"scale": "2", "fileFormat": "png"})", R"({"scale": null})"}) {
        EXPECT_TRUE(decodingFailure<ExportFormat>(json)) << json;
    }
}
