#include "QuarvelKit/Converter/OutputBudget.hpp"

#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Extensions/CodingOptions.hpp"
#include "Platform/Json/Encoder.hpp"
#include "Platform/Json/Writer.hpp"
#include "Platform/WorkThread.hpp"
#include "QuarvelKit/Support/ConversionFixtures.hpp"
#include "QuarvelKit/Support/ConverterFixtures.hpp"
#include "Support/CorpusDocument.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QuarvelKitTests;
using QuarvelKit::OutputBudget;

platform::json::CodingContext importForm() {
    platform::json::CodingContext context;
    context.userInfo.set(std::string(ModelKit::CodingUserInfoKey::fromImportSource), true);
    return context;
}

template <class T> std::size_t writtenSize(const T& value) {
    return platform::json::encodeToText(value, importForm()).size();
}

// What the layer writes itself: its text without its sublayers' and the commas between them.
std::size_t ownWrittenSize(const ModelKit::Layer& layer) {
    auto size = writtenSize(layer);
    const auto* group = layer.kind() ? layer.kind()->asGroup() : nullptr;
    if (!group) {
        return size;
    }
    for (const auto& sublayer : group->layers) {
        size -= writtenSize(*sublayer);
    }
    return size - (group->layers.empty() ? 0 : group->layers.size() - 1);
}

struct Charges {
    std::size_t charged = 0;
    std::size_t written = 0;
};

// Checks each layer of the tree and adds up its charges and what it writes.
void checkLayers(const std::vector<std::shared_ptr<ModelKit::Layer>>& layers, Charges& charges) {
    for (const auto& layer : layers) {
        auto least = OutputBudget::leastTextSize(*layer);
        auto written = ownWrittenSize(*layer);
        EXPECT_LE(least, written) << platform::json::encodeToText(*layer, importForm()).substr(0, 300);
        charges.charged += least;
        charges.written += written;
        if (const auto* group = layer->kind() ? layer->kind()->asGroup() : nullptr) {
            checkLayers(group->layers, charges);
        }
    }
}

Charges checkConversion(const QuarvelKit::Quarvel::VersionCollectionsAndVirtualComponents& result) {
    Charges charges;
    for (const auto& collection : result.versionCollections) {
        const auto& snapshot = *collection->latestVersion()->snapshot();
        checkLayers(snapshot.layers().value_or(ModelKit::Snapshot::Layers{}), charges);
        for (const auto& link : snapshot.links.value_or(std::vector<std::shared_ptr<ModelKit::Link>>{})) {
            EXPECT_LE(OutputBudget::leastTextSize(*link), writtenSize(*link));
        }
    }
    return charges;
}

// Every top-level artboard and symbol master of the document's pages.
std::vector<std::string> collectionIdentifiers(const QuarvelKit::Quarvel& converter) {
    std::vector<std::string> identifiers;
    for (const auto& page : converter.defaultSource().pages()) {
        for (const auto& layer : page.layers) {
            identifiers.emplace_back(layer->identifier.rawValue());
        }
    }
    return identifiers;
}

QuarvelKit::Quarvel::VersionCollectionsAndVirtualComponents convertAll(const std::filesystem::path& unzipped) {
    auto path = QuarvelKit::Path::make(QuarvelKit::DocumentKind::normal(), unzipped / "Document.sketch", unzipped,
                                       QuarvelKit::Path::Page::all());
    QuarvelKit::Quarvel converter(*path, {}, std::nullopt, QuarvelKit::QuarvelOptions::convertSymbolsToComponents,
                                  QuarvelKit::QuarvelSortKind::layerList);
    return converter.versionCollectionsAndVirtualComponents(collectionIdentifiers(converter), std::nullopt,
                                                            std::nullopt);
}

} // namespace

// The charges of real layers stay below what they write, and most of it: the budget stops a conversion that would
// write more than it at about the point its output would pass it.
TEST(OutputBudget, ChargesRealLayersAndLinksNoMoreThanTheyWriteAndMostOfIt) {
    auto sample = checkConversion(convertAll(QUARVEL_EXAMPLES_DIR "/sample"));
    EXPECT_GT(sample.charged, 0u);
    EXPECT_GT(sample.charged * 4, sample.written);
    for (const auto& sketchFile : testsupport::corpusDocuments()) {
        SCOPED_TRACE(sketchFile.filename().string());
        testsupport::UnzippedDocument unzipped(sketchFile);
        if (!unzipped.isUnzipped()) {
            continue;
        }
        auto charges = checkConversion(convertAll(unzipped.directory()));
        EXPECT_GE(charges.charged * 4, charges.written);
    }
}

// The least a layer writes is its keys that are always there, with a digit for each number: what a layer without
// any of its optional parts writes, its source identifier aside.
TEST(OutputBudget, ChargesAnEmptyLayerTheKeysItAlwaysWrites) {
    auto layer = ModelKit::Layer::make(
        {.identifier = ModelKit::Identifier(""), .sourceIdentifier = ModelKit::Identifier(""), .isExportable = true});
    platform::json::CodingContext exportForm;
    auto written = platform::json::encodeToText(*layer, exportForm);
    EXPECT_EQ(OutputBudget::leastTextSize(*layer), written.size() - std::string_view(R"("sourceId":"",)").size())
        << written;
}

// Each part a layer may hold is charged no more than its shortest form writes: its keys that are always there and a
// digit for each number.
TEST(OutputBudget, ChargesTheShortestOfEachPartNoMoreThanItWrites) {
    using namespace ModelKit;
    auto color = [] { return Color::make({}); };
    auto colorFill = [&] { return Fill::make(Fill::Kind::color(color()), std::nullopt, std::nullopt, std::nullopt); };
    auto gradient = Gradient::make({.stops = {Gradient::Stop::make(0, color())}});
    struct Case {
        const char* name;
        Layer::Fields fields;
    };
    const Case cases[] = {
        {"a shadow", {.shadows = std::vector{Shadow::make(std::nullopt, 0, 0, 0, 0, color())}}},
        {"a fill without paint",
         {.fills = std::vector{Fill::make(std::nullopt, std::nullopt, std::nullopt, std::nullopt)}}},
        {"a colour fill", {.fills = std::vector{colorFill()}}},
        {"a gradient fill",
         {.fills = std::vector{Fill::make(Fill::Kind::gradient(gradient), std::nullopt, std::nullopt, std::nullopt)}}},
        {"a border", {.borders = std::vector{Border::make({.fill = colorFill()})}}},
        {"a text style run", {.kind = Layer::Kind::Text{"", {RangedTextStyle::make({0, 0}, TextStyle::make({}))}}}},
        {"a component property",
         {.kind = Layer::Kind::Group{.componentProperties =
                                         std::vector{ComponentProperty::make("", std::nullopt, "", {})}}}},
    };
    const platform::json::CodingContext exportForm;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto fields = testCase.fields;
        fields.isExportable = true;
        auto layer = Layer::make(std::move(fields));
        auto written = platform::json::encodeToText(*layer, exportForm);
        EXPECT_LE(OutputBudget::leastTextSize(*layer), written.size()) << written;
    }
    auto link = Link::make(std::nullopt, std::nullopt, {}, nullptr);
    EXPECT_LE(OutputBudget::leastTextSize(*link), platform::json::encodeToText(*link, exportForm).size());
}

// Before converting, a tree of Sketch layers is weighed by what the design layers it makes write at least where all
// of them show: a layer's least text and its text for each layer that makes one.
TEST(OutputBudget, WeighsATreeOfSketchLayersByTheLayersThatShow) {
    const std::string text(1000, 't');
    auto textLayer = [&](const std::string& identifier, const std::string& members = "") {
        return sketchLayer("text", identifier, {0, 0, 10, 10},
                           R"(, "attributedString": {"string": ")" + text + R"(", "attributes": []})" + members);
    };
    auto weight = [](const std::string& json) { return OutputBudget::leastTreeTextSize(*sharedLayer(json)); };
    auto layer = weight(rectangle("R", {0, 0, 10, 10}));
    struct Case {
        const char* name;
        std::string sublayers;
        std::size_t added;
    };
    const Case cases[] = {
        {"a text", textLayer("T"), layer + text.size()},
        {"a hidden text", textLayer("T", R"(, "isVisible": false)"), 0},
        {"an ephemeral text", textLayer("T", tindrelMember(R"({"isEphemeral": true})")), 0},
        {"a hotspot", sketchLayer("MSImmutableHotspotLayer", "H", {0, 0, 10, 10}), 0},
        {"a group of a text", group("G", {0, 0, 10, 10}, textLayer("T")), 2 * layer + text.size()},
        {"a group taken without its text", group("G", {0, 0, 10, 10}, textLayer("T"), R"(, "name": "-g-G")"), layer},
    };
    auto empty = weight(group("P", {0, 0, 100, 100}, ""));
    EXPECT_EQ(empty, layer);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(weight(group("P", {0, 0, 100, 100}, testCase.sublayers)), empty + testCase.added);
    }
}

TEST(OutputBudget, FailsOnceTheChargesPassTheBudget) {
    auto layer = ModelKit::Layer::make({.name = std::string(100, 'n')});
    auto size = OutputBudget::leastTextSize(*layer);
    OutputBudget budget(2 * size);
    budget.charge(*layer);
    budget.charge(*layer);
    EXPECT_EQ(budget.charged(), 2 * size);
    try {
        budget.charge(*layer);
        FAIL() << "not refused";
    } catch (const platform::json::TextLimitError& error) {
        EXPECT_EQ(error.limit(), 2 * size);
    }
}

namespace {

constexpr std::size_t users = 100;

Frame cell(std::size_t index) {
    return {static_cast<double>(index % 10) * 20, static_cast<double>(index / 10) * 20, 10, 10};
}

// An artboard "A" of rectangles that each have the members, beside the other layers of the page.
std::string rectanglesPage(const std::string& members, const std::string& otherLayers = "") {
    std::string rectangles;
    for (std::size_t index = 0; index < users; ++index) {
        rectangles += (index ? "," : "") + rectangle("R" + std::to_string(index), cell(index), members);
    }
    return page("P", artboard("A", {0, 0, 1000, 1000}, rectangles) + otherLayers);
}

std::string detachedGroupsPage(const std::string& masterName) {
    std::string groups;
    for (std::size_t index = 0; index < users; ++index) {
        groups +=
            (index ? "," : "") + group("G" + std::to_string(index), cell(index),
                                       rectangle("R" + std::to_string(index), {0, 0, 10, 10}),
                                       userInfoMember(R"("com.sketch.detach": {"symbolMaster": {"symbolID": "S1"}})"));
    }
    return page("P", artboard("A", {0, 0, 1000, 1000}, groups) + "," +
                         symbolMaster("M", "S1", {5000, 0, 10, 10}, "", R"(, "name": ")" + masterName + R"(")"));
}

std::string constrainedLayersPage(const std::string& groupIdentifier) {
    std::string rectangles;
    for (std::size_t index = 0; index < users; ++index) {
        rectangles +=
            (index ? "," : "") + rectangle("R" + std::to_string(index), cell(index), R"(, "resizingConstraint": 18)");
    }
    return page("P", artboard("A", {0, 0, 1000, 1000}, group(groupIdentifier, {0, 0, 1000, 1000}, rectangles)));
}

// A document of one artboard whose many layers each repeat one text of the document: however small the document, the
// text multiplies what it writes.
struct Multiplier {
    std::string name;
    std::string page;
    std::string documentMembers = R"("do_objectID": "DOC")";
};

std::vector<Multiplier> multipliers(const std::string& text) {
    return {
        {"a symbol master's name, which each group detached from it takes", detachedGroupsPage(text)},
        {"a shared style's name, which each layer in the style writes", rectanglesPage(R"(, "sharedStyleID": "ST1")"),
         R"("do_objectID": "DOC", "layerStyles": {"objects": [{"do_objectID": "ST1", "name": ")" + text +
             R"(", "value": {"contextSettings": {"opacity": 1, "blendMode": 0}}}]})"},
        {"a swatch's name, which each fill of its colour writes",
         rectanglesPage(R"(, "style": {"fills": [)" + fillJson(colorJson(1, 0, 0, 1, "SW1")) + "]}"),
         R"("do_objectID": "DOC", "sharedSwatches": {"objects": [{"_class": "swatch", "do_objectID": "SW1", "name": ")" +
             text + R"(", "value": )" + colorJson(1, 0, 0, 1) + "}]}"},
        {"an artboard's name, which each link to it writes",
         rectanglesPage(flowMember("B"), "," + artboard("B", {5000, 0, 10, 10}, "", R"(, "name": ")" + text + R"(")"))},
        {"a group's identifier, to which each of its layers is constrained", constrainedLayersPage("G" + text)},
    };
}

} // namespace

// Each multiplier, with a text long enough to pass the budget a hundred times over, fails the conversion before its
// one artboard is complete; with a short text the same document passes.
TEST(OutputBudget, ConvertingFailsAsWhatManyLayersRepeatPassesTheBudget) {
    const std::size_t budget = 100'000;
    auto passing = multipliers(std::string(10, 'x'));
    auto failing = multipliers(std::string(100'000, 'x'));
    for (std::size_t index = 0; index < passing.size(); ++index) {
        SCOPED_TRACE(passing[index].name);
        for (const auto* multiplier : {&passing[index], &failing[index]}) {
            ConversionFixture fixture({multiplier->page}, multiplier->documentMembers);
            auto converter = fixture.converter();
            auto conversion = converter->pageLevelConversion({"A"}, std::nullopt, std::nullopt, budget);
            ASSERT_EQ(conversion.versionCollections().size(), 1u);
            if (multiplier == &passing[index]) {
                EXPECT_NO_THROW(conversion.convert(0));
            } else {
                EXPECT_THROW(conversion.convert(0), platform::json::TextLimitError);
            }
        }
    }
}

// A group taken without its sublayers converts them for their links and components, and lets them go: they are
// charged while they are held, and taken back as the group is made without them. Two such groups, each holding a
// megabyte of names, fit a budget of a megabyte and a half, which two groups that keep them pass.
TEST(OutputBudget, TakesBackTheChargesOfSublayersThatAGroupLeavesOut) {
    std::string rectangles;
    for (std::size_t index = 0; index < users; ++index) {
        rectangles += (index ? "," : "") + rectangle("R" + std::to_string(index), cell(index),
                                                     R"(, "name": ")" + std::string(10'000, 'r') + R"(")");
    }
    for (const std::string name : {"-g-Icons", "Icons"}) {
        SCOPED_TRACE(name);
        auto artboardWithGroup = [&](const std::string& identifier, double x) {
            return artboard(identifier, {x, 0, 1000, 1000},
                            group("G" + identifier, {0, 0, 1000, 1000}, rectangles, R"(, "name": ")" + name + R"(")"));
        };
        ConversionFixture fixture({page("P", artboardWithGroup("A", 0) + "," + artboardWithGroup("B", 2000))});
        auto converter = fixture.converter();
        auto conversion = converter->pageLevelConversion({"A", "B"}, std::nullopt, std::nullopt, 1'500'000);
        EXPECT_NO_THROW(conversion.convert(0));
        if (name.starts_with("-g-")) {
            EXPECT_NO_THROW(conversion.convert(1));
        } else {
            EXPECT_THROW(conversion.convert(1), platform::json::TextLimitError);
        }
    }
}

namespace {

// Groups nested `depth` deep around one layer, the outermost last. They are let go from the outermost in, one layer at
// a time, rather than each from the destructor of the group above it.
class NestedGroups {
public:
    explicit NestedGroups(std::size_t depth) : layers_{ModelKit::Layer::make({.name = std::string("leaf")})} {
        for (std::size_t level = 1; level <= depth; ++level) {
            ModelKit::Layer::Kind::Group group;
            group.layers.push_back(layers_.back());
            layers_.push_back(ModelKit::Layer::make({.kind = std::move(group)}));
        }
    }
    NestedGroups(const NestedGroups&) = delete;
    NestedGroups& operator=(const NestedGroups&) = delete;
    ~NestedGroups() {
        while (!layers_.empty()) {
            layers_.pop_back();
        }
    }

    const std::vector<std::shared_ptr<ModelKit::Layer>>& layers() const { return layers_; }
    const ModelKit::Layer& outermost() const { return *layers_.back(); }

private:
    std::vector<std::shared_ptr<ModelKit::Layer>> layers_;
};

} // namespace

// A tree nested far deeper than a helper thread's stack could follow one call per level is taken back on such a
// stack, all of it and only it.
TEST(OutputBudget, TakesBackTheChargesOfADeepTreeOnAHelperThreadsStack) {
    NestedGroups tree(100'000);
    OutputBudget budget(std::numeric_limits<std::size_t>::max());
    budget.charge(*ModelKit::Layer::make({.name = std::string(10, 'o')}));
    auto chargedBefore = budget.charged();
    for (const auto& layer : tree.layers()) {
        budget.charge(*layer);
    }
    ASSERT_GT(budget.charged(), chargedBefore);
    platform::runWithStack(platform::smallStackSize, [&] { budget.refund(tree.outermost()); });
    EXPECT_EQ(budget.charged(), chargedBefore);
}
