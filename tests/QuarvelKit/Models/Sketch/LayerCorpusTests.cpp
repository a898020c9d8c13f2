/*
 * Reads the pages of an outside set of documents and compares two independent layer counts. One
 * walks the decoded Layer trees and counts by kind; the other walks the raw JSON and counts by
 * written class. Both go down through the same three container types and the raw walk sets aside
 * layers whose style fails, so for each document the totals and the compared classes must agree.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "Support/CorpusDocument.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

using platform::json::KeyedDecodingContainer;
using QuarvelKit::Layer;

namespace {

using Counts = std::map<std::string, int>;

// Indexed by the position of the alternative held in a layer's kind, so the order and number of
// names have to follow those alternatives. The index is not range checked.
constexpr std::array<const char*, 9> kindNames = {"shape", "shapeGroup", "text",   "slice",  "symbol",
                                                  "group", "artboard",   "bitmap", "hotspot"};

// Returns a pointer into the given layer, valid only as long as that layer lives, or null when it
// has no children to visit. The kinds handled here must match the classes countWritten descends
// into, or the two counts drift apart.
const std::vector<std::shared_ptr<const Layer>>* childLayers(const Layer& layer) {
    if (!layer.kind) {
        return nullptr;
    }
    if (auto group = layer.kind->as<Layer::Kind::Group>()) {
        return &group->layers;
    }
    if (auto artboard = layer.kind->as<Layer::Kind::Artboard>()) {
        return &artboard->properties->layers;
    }
    if (auto symbol = layer.kind->as<Layer::Kind::Symbol>()) {
        return &symbol->properties->layers;
    }
    return nullptr;
}

void countDecoded(const std::vector<std::shared_ptr<const Layer>>& layers, Counts& counts) {
    for (const auto& layer : layers) {
        // A layer without a kind is still counted, under a name of its own, so that it enters the
        // total and can be compared with the symbol instances.
        ++counts[layer->kind ? kindNames[layer->kind->value.index()] : "no kind"];
        if (auto children = childLayers(*layer)) {
            countDecoded(*children, counts);
        }
    }
}

// Only the success of decoding matters and the style is discarded. A layer with no style passes,
// as the member is optional.
bool styleDecodes(const KeyedDecodingContainer& layer) {
    try {
        layer.decodeIfPresent<QuarvelKit::Style>("style");
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

// Counts the layer objects of the JSON by class, going down through the classes whose children are layers. A layer
// whose style cannot be read is rejected with it and counted apart.
void countWritten(const KeyedDecodingContainer& container, Counts& counts, int& rejectedStyles) {
    // A missing or non-array layers member counts as no children.
    auto layers = container.decoderIfPresent("layers");
    if (!layers || layers->kind() != platform::json::ValueKind::array) {
        return;
    }
    auto elements = layers->unkeyedContainer();
    while (!elements.isAtEnd()) {
        // Taking the nested container also moves on to the next element, which is why the continue
        // below does not loop forever.
        auto layer = elements.nestedContainer();
        if (!styleDecodes(layer)) {
            // The children of a rejected layer are not visited either, because on the decoded side
            // they disappear together with their parent.
            ++rejectedStyles;
            continue;
        }
        auto layerClass = layer.decodeLeniently<std::string>("_class").value_or("");
        ++counts[layerClass];
        if (layerClass == "group" || layerClass == "artboard" || layerClass == "symbolMaster") {
            countWritten(layer, counts, rejectedStyles);
        }
    }
}

int total(const Counts& counts) {
    int sum = 0;
    for (const auto& [name, count] : counts) {
        sum += count;
    }
    return sum;
}

std::string summary(const Counts& counts) {
    std::string text;
    for (const auto& [name, count] : counts) {
        text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    return text;
}

} // namespace

// Skips itself when the corpus is absent, so the suite can run without those documents.
TEST(LayerCorpus, EveryPageOfEveryDocumentDecodesWithAKindForEveryKnownClass) {
    auto documents = testsupport::corpusDocuments();
    if (documents.empty()) {
        GTEST_SKIP() << "The outside corpus is absent: " << QUARVEL_CORPUS_DIR;
    }
    platform::json::Reader reader;
    platform::json::CodingContext context;
    int layerCount = 0;
    for (const auto& document : documents) {
        if (!testsupport::isZipArchive(document)) {
            continue;
        }
        // Adds the document's name to any failure reported in this pass of the loop.
        SCOPED_TRACE(document.filename().string());
        testsupport::UnzippedDocument archive(document);
        ASSERT_TRUE(archive.isUnzipped());
        // The counts start afresh for each document but add up over its pages.
        Counts decoded;
        Counts written;
        int rejectedStyles = 0;
        for (const auto& page : archive.pageFiles()) {
            auto pageObject = reader.parseFile(page, context).container();
            countDecoded(
                QuarvelKit::children<std::shared_ptr<const Layer>>(pageObject.nestedUnkeyedContainer("layers")),
                decoded);
            countWritten(pageObject, written, rejectedStyles);
        }
        std::printf("%s: %s; rejected for their style %d\n", document.filename().c_str(), summary(decoded).c_str(),
                    rejectedStyles);
        layerCount += total(decoded);
        // Equal totals mean that no layer was lost for a reason other than its style.
        EXPECT_EQ(total(decoded), total(written)) << summary(written);
        // Symbol instances are the one class expected to decode without a kind; any other class
        // without one would upset this equality. Indexing the map adds a zero for an absent name,
        // so a document without instances compares 0 with 0.
        EXPECT_EQ(decoded["no kind"], written["symbolInstance"]) << summary(written);
        EXPECT_EQ(decoded["artboard"], written["artboard"]);
        EXPECT_EQ(decoded["symbol"], written["symbolMaster"]);
        EXPECT_EQ(decoded["group"], written["group"]);
        EXPECT_EQ(decoded["text"], written["text"]);
        EXPECT_EQ(decoded["bitmap"], written["bitmap"]);
        EXPECT_EQ(decoded["shapeGroup"], written["shapeGroup"]);
    }
    // Keeps the test from passing without having compared anything, for example when no file in
    // the corpus is a zip archive.
    EXPECT_GT(layerCount, 0);
}
