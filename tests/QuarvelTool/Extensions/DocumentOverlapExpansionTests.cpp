#include "QuarvelTool/Extensions/DocumentOverlapExpansion.hpp"

#include "QuarvelTool/Models/RefusedDocumentError.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/FileSystem.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quarveltool::DocumentOverlapExpansion;
using Bounds = DocumentOverlapExpansion::Bounds;

std::string artboard(std::size_t index, int x) {
    return R"({"_class": "artboard", "do_objectID": "A)" + std::to_string(index) +
           R"(", "name": "A", "frame": {"x": )" + std::to_string(x) +
           R"(, "y": 0, "width": 100, "height": 100}, "isVisible": 1, "isFlippedHorizontal": 0,
        "isFlippedVertical": 0, "includeBackgroundColorInExport": 0, "layers": [{"_class": "group",
        "do_objectID": "G)" +
           std::to_string(index) + R"(", "name": "G", "frame": {"x": 0, "y": 0, "width": 10, "height": 10},
        "isVisible": 1, "isFlippedHorizontal": 0, "isFlippedVertical": 0, "layers": []}]})";
}

// Thirty artboards of two layers each, piled at one place (each converted with copies of the 29 others: 1,740
// copies of a document of 60 layers) or laid side by side.
class DocumentOverlapExpansionTest : public testing::Test {
protected:
    std::unique_ptr<QuarvelKit::Quarvel> converter(bool isStacked) {
        std::string layers;
        identifiers.clear();
        for (std::size_t index = 0; index < 30; ++index) {
            layers += (index == 0 ? "" : ", ") + artboard(index, isStacked ? 0 : static_cast<int>(index) * 200);
            identifiers.push_back("A" + std::to_string(index));
        }
        auto unzip = folder / "unzip";
        std::filesystem::create_directories(unzip / "pages");
        platform::fs::writeFile(unzip / "document.json", R"({"do_objectID": "DOC"})");
        platform::fs::writeFile(unzip / "pages" / "P1.json",
                                R"({"do_objectID": "P1", "name": "Page", "layers": [)" + layers + "]}");
        auto path =
            QuarvelKit::Path::make(QuarvelKit::DocumentKind::normal(), document, unzip, QuarvelKit::Path::Page::all());
        return std::make_unique<QuarvelKit::Quarvel>(*path, std::vector<std::shared_ptr<const QuarvelKit::Path>>{},
                                                     std::nullopt, QuarvelKit::QuarvelOptions{},
                                                     QuarvelKit::QuarvelSortKind::layerList);
    }

    // The guard over a conversion of every artboard of the converter's page.
    void requireModestExpansion(const QuarvelKit::Quarvel& converter, const Bounds& bounds) {
        auto conversion = converter.pageLevelConversion(identifiers, std::nullopt, std::nullopt);
        DocumentOverlapExpansion::requireModestExpansion(converter, conversion, document, bounds);
    }

    fixture::TemporaryFolder folder;
    std::filesystem::path document = folder / "App.sketch";
    std::vector<std::string> identifiers;
};

} // namespace

TEST_F(DocumentOverlapExpansionTest, RefusesOnlyCopiesBeyondBothTheCountAndTheMultipleOfTheDocument) {
    struct Case {
        Bounds bounds;
        bool isRefused;
    };
    const Case cases[] = {
        {{.generousCount = 1739, .generousRatio = 28}, true},
        {{.generousCount = 1740, .generousRatio = 28}, false},
        {{.generousCount = 100, .generousRatio = 29}, false},
        {{.generousCount = 0, .generousRatio = 0}, true},
    };
    auto stacked = converter(true);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.bounds.generousCount) + " " +
                     std::to_string(testCase.bounds.generousRatio));
        if (testCase.isRefused) {
            EXPECT_THROW(requireModestExpansion(*stacked, testCase.bounds), quarveltool::RefusedDocumentError);
        } else {
            EXPECT_NO_THROW(requireModestExpansion(*stacked, testCase.bounds));
        }
    }
    EXPECT_NO_THROW(requireModestExpansion(*converter(false), {.generousCount = 0, .generousRatio = 0}));
}

TEST_F(DocumentOverlapExpansionTest, SaysWhyTheDocumentIsRefused) {
    try {
        requireModestExpansion(*converter(true), {.generousCount = 100, .generousRatio = 2});
        FAIL() << "not refused";
    } catch (const quarveltool::RefusedDocumentError& error) {
        EXPECT_EQ(error.message(), "The document \u201C" + document.string() +
                                       "\u201D is not converted: its artboards overlap so much that each would be "
                                       "converted with copies of the others, more than 120 layers for a document of "
                                       "60 layers.\n\n\u261D\uFE0F Move the overlapping artboards apart, then try "
                                       "again.");
    }
}
