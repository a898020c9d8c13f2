/*
 * Checks on real Sketch documents that decoding loses no archived text. For each document the text
 * layers are counted twice, once in the raw JSON by writtenTextLayers and once in the decoded
 * pages by collectTexts, and the two counts must agree. Then each text's style runs must cover its
 * content from start to end without gap or overlap. A document that is not available skips the
 * test.
 */
#include "Platform/Json/Reader.hpp"
#include "QuarvelKit/Models/Sketch/Page.hpp"
#include "Support/CorpusDocument.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using QuarvelKit::Layer;

// Sketch 43.2 and 48.2 keep the text of every text layer as an archived attributed string.
const char* const archivingDocuments[] = {"StackExchange_Stacks-Icons_icons-sketch43.sketch",
                                          "priceline_design-system-sketch_PricelineOne.sketch"};

// Counts UTF-16 units in valid UTF-8, the unit in which the style ranges are measured.
// Continuation bytes (10xxxxxx) add nothing and other bytes add one; a lead byte from 0xF0 up adds
// a second, because its character needs a surrogate pair. So é (C3 A9) counts 1 and an emoji (F0
// 9F 98 80) counts 2.
std::int64_t utf16Length(const std::string& text) {
    std::int64_t length = 0;
    for (unsigned char byte : text) {
        length += (byte & 0xC0) != 0x80 ? 1 : 0;
        length += byte >= 0xF0 ? 1 : 0;
    }
    return length;
}

// The layer objects whose "_class" is "text", wherever they sit in the JSON.
int writtenTextLayers(const platform::json::Decoder& decoder) {
    using platform::json::ValueKind;
    int count = 0;
    if (decoder.kind() == ValueKind::array) {
        auto elements = decoder.unkeyedContainer();
        while (!elements.isAtEnd()) {
            count += writtenTextLayers(elements.currentDecoder());
            // The loop relies on this step to move past the element just counted and reach the
            // end.
            elements.skip();
        }
    } else if (decoder.kind() == ValueKind::object) {
        auto members = decoder.container();
        // A missing value compares unequal to the optional holding "text", so objects without a
        // class add 0 and need no separate check.
        count += members.decodeLeniently<std::string>("_class") == std::optional<std::string>("text") ? 1 : 0;
        for (auto key : members.allKeys()) {
            count += writtenTextLayers(members.decoder(key));
        }
    }
    return count;
}

// Returns a pointer into the layer, valid only as long as the layer lives, or null for a layer
// without a kind or of a kind not handled here. A new kind that holds layers must be added, or its
// texts would be missing from the count.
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

// Walks depth first and gathers pointers into the layers without owning them, so the pages must
// outlive the list.
void collectTexts(const std::vector<std::shared_ptr<const Layer>>& layers,
                  std::vector<const Layer::Kind::Text*>& texts) {
    for (const auto& layer : layers) {
        if (auto text = layer->kind ? layer->kind->as<Layer::Kind::Text>() : nullptr) {
            texts.push_back(text);
        }
        if (auto children = childLayers(*layer)) {
            collectTexts(*children, texts);
        }
    }
}

TEST(ArchivedTextCorpusTests, EveryTextLayerOfArchivingSketchVersionsHasItsTextAndRuns) {
    for (const auto* name : archivingDocuments) {
        auto path = testsupport::corpusDocument(name);
        if (path.empty()) {
            // GTEST_SKIP leaves the whole test, so documents later in the list are not checked
            // either.
            GTEST_SKIP() << "The outside corpus document " << name << " is absent from " << QUARVEL_CORPUS_DIR;
        }
        testsupport::UnzippedDocument archive(path);
        ASSERT_TRUE(archive.isUnzipped()) << name;
        int written = 0;
        std::vector<QuarvelKit::Page> pages;
        for (const auto& pageFile : archive.pageFiles()) {
            platform::json::Reader reader;
            platform::json::CodingContext context;
            auto decoder = reader.parseFile(pageFile, context);
            // Counting on the raw JSON does not depend on the layer models, so a text layer that
            // Page::decode drops shows up as a difference.
            written += writtenTextLayers(decoder);
            pages.push_back(QuarvelKit::Page::decode(decoder));
        }
        std::vector<const Layer::Kind::Text*> texts;
        for (const auto& page : pages) {
            collectTexts(page.layers, texts);
        }
        // Without this, a document in which both counts are 0 would pass with nothing checked.
        EXPECT_GT(written, 0) << name;
        EXPECT_EQ(static_cast<int>(texts.size()), written) << name;
        for (const auto* text : texts) {
            EXPECT_FALSE(text->content.empty()) << name;
            ASSERT_FALSE(text->textStyles.empty()) << name << ": " << text->content;
            // Each run must begin where the one before ended, starting from 0, and the last must
            // end at the text's length. For a text of 8 units, runs over 0 to 5 and 5 to 8 pass; a
            // second run from 6 fails.
            std::int64_t end = 0;
            for (const auto& style : text->textStyles) {
                EXPECT_FALSE(style.fontName.empty()) << text->content;
                ASSERT_TRUE(style.range) << text->content;
                EXPECT_EQ(style.range->location, end) << text->content;
                end = style.range->upperBound();
            }
            EXPECT_EQ(end, utf16Length(text->content)) << text->content;
        }
    }
}

} // namespace
