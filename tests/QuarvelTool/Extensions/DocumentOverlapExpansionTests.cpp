/*
 * Checks the guard that refuses to convert a document whose artboards overlap so much that copying
 * them into one another would blow it up. A test builds the JSON of a page's layers, the fixture
 * writes it into an unzipped document and makes a converter of it, and the guard runs over a
 * conversion of the artboards named in the fixture's shared `identifiers`. That list must match
 * the page before the guard is called. Too many copied layers end in a `RefusedDocumentError`, too
 * much copied text in a `TextLimitError`.
 */
#include "QuarvelTool/Extensions/DocumentOverlapExpansion.hpp"

#include "QuarvelTool/Models/RefusedDocumentError.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/Writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using quarveltool::DocumentOverlapExpansion;
using quarveltool::GenerousBound;

// Makes two layers, the artboard and an empty group, with the index in both identifiers to keep
// them distinct. Callers must list the same "A" plus index in `identifiers` for the artboard to be
// converted. It is 100 wide, so artboards with equal `x` pile up, while a step of 200 leaves a gap
// of 100 between neighbours.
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
        // A test may call this twice, as the first one does. Without clearing, the second call
        // would leave 60 identifiers for 30 artboards.
        identifiers.clear();
        for (std::size_t index = 0; index < 30; ++index) {
            layers += (index == 0 ? "" : ", ") + artboard(index, isStacked ? 0 : static_cast<int>(index) * 200);
            identifiers.push_back("A" + std::to_string(index));
        }
        // The argument is a `std::string`, which selects the overload below. A string literal
        // would convert to `bool` and come back to this one.
        return converter(layers);
    }

    // A converter of one page of the layers; the identifiers of the artboards to convert are the caller's.
    std::unique_ptr<QuarvelKit::Quarvel> converter(const std::string& layers) {
        // Each call writes the same two paths, so the tests finish with one converter's page
        // before making the next.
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
    void requireModestExpansion(const QuarvelKit::Quarvel& converter, const GenerousBound& bound,
                                std::size_t outputLimit = std::numeric_limits<std::size_t>::max()) {
        // `identifiers` is read here, at the time of the call, not when the converter was made.
        // With the default `outputLimit`, the largest `std::size_t`, only `bound` can matter.
        auto conversion = converter.pageLevelConversion(identifiers, std::nullopt, std::nullopt);
        DocumentOverlapExpansion::requireModestExpansion(converter, conversion, document, outputLimit, bound);
    }

    // Must stay declared before `document`, whose initialiser reads it, since members are
    // initialised in order of declaration.
    fixture::TemporaryFolder folder;
    // Only the path is used, in making the converter and in the refusal's message; the fixture
    // writes no file there, as the content comes from the unzipped folder.
    std::filesystem::path document = folder / "App.sketch";
    std::vector<std::string> identifiers;
};

} // namespace

TEST_F(DocumentOverlapExpansionTest, RefusesOnlyCopiesBeyondBothTheCountAndTheMultipleOfTheDocument) {
    struct Case {
        GenerousBound bound;
        bool isRefused;
    };
    // The stacked page makes 30 × 29 × 2 = 1,740 copies, 29 times its 60 layers. Refusal needs
    // both limits exceeded: 1,740 is beyond 1,739 and beyond 28 × 60 = 1,680, but not beyond 1,740
    // in the second case, nor beyond 29 × 60 in the third.
    const Case cases[] = {
        {{1739, 28}, true},
        {{1740, 28}, false},
        {{100, 29}, false},
        {{0, 0}, true},
    };
    auto stacked = converter(true);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.bound.amount) + " " + std::to_string(testCase.bound.ratio));
        if (testCase.isRefused) {
            EXPECT_THROW(requireModestExpansion(*stacked, testCase.bound), quarveltool::RefusedDocumentError);
        } else {
            EXPECT_NO_THROW(requireModestExpansion(*stacked, testCase.bound));
        }
    }
    // Artboards that do not overlap need no copies of each other. The argument is evaluated first,
    // so `identifiers` is refilled before the guard reads it.
    EXPECT_NO_THROW(requireModestExpansion(*converter(false), {}));
}

TEST_F(DocumentOverlapExpansionTest, SaysWhyTheDocumentIsRefused) {
    try {
        requireModestExpansion(*converter(true), GenerousBound{100, 2});
        FAIL() << "not refused";
    } catch (const quarveltool::RefusedDocumentError& error) {
        // The message gives the larger of the two limits, since both must be passed: here the
        // amount is 100 and the multiple is 2 × 60 = 120, hence "more than 120 layers".
        EXPECT_EQ(error.message(), "The document \u201C" + document.string() +
                                       "\u201D is not converted: its artboards overlap so much that each would be "
                                       "converted with copies of the others, more than 120 layers for a document of "
                                       "60 layers.\n\n\u261D\uFE0F Move the overlapping artboards apart, then try "
                                       "again.");
    }
}

namespace {

// A text layer on the page, under the stacked artboards.
std::string text(std::size_t length) {
    // The frame covers the whole 100 by 100 area of the stacked artboards, so the text overlaps
    // each of them. `length` sets the weight of this single layer.
    return R"({"_class": "text", "do_objectID": "T", "name": "T", "frame": {"x": 0, "y": 0, "width": 100,
        "height": 100}, "isVisible": 1, "isFlippedHorizontal": 0, "isFlippedVertical": 0, "attributedString":
        {"string": ")" +
           std::string(length, 't') + R"(", "attributes": []}})";
}

std::string rectangle(std::size_t index) {
    return R"({"_class": "rectangle", "do_objectID": "R)" + std::to_string(index) +
           R"(", "name": "R", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "isVisible": 1,
        "isFlippedHorizontal": 0, "isFlippedVertical": 0})";
}

// An artboard with a filled rectangle, as ordinary as the large-document generator's.
std::string ordinaryArtboard(std::size_t index) {
    // Two layers again, under the same "A" identifiers, but with the style and fill data that make
    // each copy cost more text than the bare artboards above. All share one origin, so every pair
    // overlaps.
    auto number = std::to_string(index);
    return R"({"_class":"artboard","do_objectID":"A)" + number + R"(","name":"Artboard )" + number +
           R"(","isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false,)"
           R"("frame":{"_class":"rect","x":0,"y":0,"width":375,"height":812},"includeBackgroundColorInExport":false,)"
           R"("layers":[{"_class":"rectangle","do_objectID":"RECTANGLE-)" +
           number + R"(","name":"Rectangle )" + number +
           R"(","isVisible":true,"isFlippedHorizontal":false,"isFlippedVertical":false,"points":[],)"
           R"("frame":{"_class":"rect","x":10,"y":10,"width":100,"height":100},"style":{"_class":"style",)"
           R"("fills":[{"_class":"fill","isEnabled":true,"fillType":0,)"
           R"("color":{"_class":"color","red":1,"green":0,"blue":0,"alpha":1},)"
           R"("contextSettings":{"_class":"graphicsContextSettings","opacity":1,"blendMode":0}}],)"
           R"("contextSettings":{"_class":"graphicsContextSettings","opacity":1,"blendMode":0}}}]})";
}

} // namespace

// The documents that ask for gigabytes with what their copies write rather than their number, a hundredth of their
// size against a hundredth of the output allowed: a long text and a group of many layers, each under a hundred
// stacked artboards. Both copy far fewer layers than the count allows, and are refused before any is converted.
TEST_F(DocumentOverlapExpansionTest, RefusesHeavyLayersCopiedIntoStackedArtboards) {
    std::string artboards;
    identifiers.clear();
    for (std::size_t index = 0; index < 100; ++index) {
        // The separator comes before the first artboard too, because a heavy layer is always put
        // in front of this list.
        artboards += ", " + artboard(index, 0);
        identifiers.push_back("A" + std::to_string(index));
    }
    std::string rectangles;
    for (std::size_t index = 0; index < 1000; ++index) {
        rectangles += (index ? ", " : "") + rectangle(index);
    }
    auto group = R"({"_class": "group", "do_objectID": "G", "name": "G", "frame": {"x": 0, "y": 0, "width": 100,
        "height": 100}, "isVisible": 1, "isFlippedHorizontal": 0, "isFlippedVertical": 0, "layers": [)" +
                 rectangles + "]}";
    const auto bound = DocumentOverlapExpansion::defaultBound;
    // 512 MiB over 100 is 5,368,709 bytes. The text alone, 100,000 characters under 100 artboards,
    // comes to 10,000,000.
    const std::size_t outputLimit = (std::size_t{512} << 20) / 100;
    for (const auto& heavy : {text(100'000), group}) {
        auto stacked = converter(heavy + artboards);
        // The same bound passes without an output limit, which shows that the throw below comes
        // from the amount of text and not from the number of layers.
        EXPECT_NO_THROW(requireModestExpansion(*stacked, bound));
        EXPECT_THROW(requireModestExpansion(*stacked, bound, outputLimit), platform::json::TextLimitError);
    }
}

// 250 ordinary artboards stacked at one place pass, with the output's bound and a tenth of it.
TEST_F(DocumentOverlapExpansionTest, PassesManyOrdinaryArtboardsStackedAtOnePlace) {
    std::string artboards;
    identifiers.clear();
    for (std::size_t index = 0; index < 250; ++index) {
        artboards += (index ? ", " : "") + ordinaryArtboard(index);
        identifiers.push_back("A" + std::to_string(index));
    }
    auto stacked = converter(artboards);
    // The stack makes 250 × 249 × 2 = 124,500 copies, 249 times its 500 layers, so lowering the
    // default bound can break this test. The smaller output limit is 53,687,091 bytes.
    for (std::size_t outputLimit : {std::size_t{512} << 20, (std::size_t{512} << 20) / 10}) {
        EXPECT_NO_THROW(requireModestExpansion(*stacked, DocumentOverlapExpansion::defaultBound, outputLimit));
    }
}
