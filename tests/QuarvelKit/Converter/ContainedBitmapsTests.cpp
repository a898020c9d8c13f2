/*
 * Checks the kept answers of `ContainedBitmaps` against a plain recursive search that remembers
 * nothing. The class under test follows the conversion: `enter` and `leave` bracket the work below
 * a container, and `containsBitmap` is asked about a container while only its ancestors are
 * entered. Hand-written cases first settle the rules for both searches, random trees then compare
 * the two, and a last test shows that an earlier answer is really reused.
 */
#include "QuarvelKit/Converter/ContainedBitmaps.hpp"

#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"
#include "QuarvelKit/Support/ConverterFixtures.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using QuarvelKit::ContainedBitmaps;
using QuarvelKit::Layer;
using Layers = std::vector<std::shared_ptr<const Layer>>;

// A layer of the class with `members` after its own, each with a leading comma.
std::string layer(std::string_view identifier, std::string_view layerClass, bool isVisible,
                  std::string_view members = "") {
    return fmt::format(R"({{"_class": "{}", "do_objectID": "{}", "name": "{}", "isVisible": {},
        "isFlippedHorizontal": false, "isFlippedVertical": false,
        "frame": {{"x": 0, "y": 0, "width": 10, "height": 10}}{}}})",
                       layerClass, identifier, identifier, isVisible ? "true" : "false", members);
}

std::string container(std::string_view identifier, std::string_view layerClass, const std::string& layers,
                      bool isVisible = true) {
    // Symbol masters and artboards get two members that a group does without. Both branches are
    // string literals, so the view stays valid.
    std::string_view kindMembers =
        layerClass == "group" ? "" : R"(, "symbolID": "S", "includeBackgroundColorInExport": false)";
    return layer(identifier, layerClass, isVisible, fmt::format(R"({}, "layers": [{}])", kindMembers, layers));
}

std::string bitmap(std::string_view identifier, bool isVisible = true) {
    return layer(identifier, "bitmap", isVisible);
}

std::string shape(std::string_view identifier) {
    return layer(identifier, "rectangle", true, R"(, "points": [])");
}

// Whether a bitmap lies among the layers or below them as a plain walk finds it: every layer and everything below
// it, symbol masters, groups and artboards entered, a layer that repeats the identifier of one of its ancestors left
// out with its subtree. What the kept answers must give, however the containers nest.
bool plainWalkFindsBitmap(std::span<const std::shared_ptr<const Layer>> layers,
                          std::vector<std::string>& ancestorIdentifiers) {
    // The search goes depth first and stops at the first hit. Callers do not put the container
    // itself on the list, so a layer below that repeats only the container's identifier still
    // counts. The check for a repeat comes before the check for a bitmap, because a bitmap
    // repeating an ancestor is left out too.
    for (const auto& sublayer : layers) {
        std::string_view identifier = sublayer->identifier.rawValue();
        if (std::ranges::any_of(ancestorIdentifiers, [&](const std::string& ancestor) {
                return QuarvelKit::isCanonicallyEqual(ancestor, identifier);
            })) {
            continue;
        }
        // Visibility is not looked at in this walk: a hidden bitmap is already ruled out by
        // `hasBitmap()`, while a hidden group is still entered below.
        if (sublayer->hasBitmap()) {
            return true;
        }
        if (const auto* children = sublayer->sublayers()) {
            ancestorIdentifiers.emplace_back(identifier);
            bool found = plainWalkFindsBitmap(*children, ancestorIdentifiers);
            // Removed before the result is returned, so the caller's list is unchanged whether or
            // not a bitmap was found.
            ancestorIdentifiers.pop_back();
            if (found) {
                return true;
            }
        }
    }
    return false;
}

// A container given with the converted copies of its ancestors' identifiers, outermost first.
bool findsBitmap(const std::string& containerJson, const std::vector<std::string>& ancestors) {
    // The ancestors are empty groups that do not really contain the container; only their
    // identifiers matter. `chain` owns them for as long as `bitmaps` is in use, since `enter` is
    // given plain references.
    ContainedBitmaps bitmaps;
    std::vector<std::shared_ptr<const Layer>> chain;
    for (const auto& identifier : ancestors) {
        chain.push_back(QuarvelKitTests::sharedLayer(container(identifier, "group", "")));
        bitmaps.enter(*chain.back(), *chain.back());
    }
    auto layer = QuarvelKitTests::sharedLayer(containerJson);
    return bitmaps.containsBitmap(*layer, *layer->sublayers());
}

TEST(ContainedBitmaps, FindsTheBitmapsThatAWalkOfEveryLayerBelowFinds) {
    const struct {
        const char* description;
        std::string container;
        std::vector<std::string> ancestors;
        bool expected;
    } cases[] = {
        {"a bitmap", container("G", "group", bitmap("B")), {}, true},
        {"no bitmap", container("G", "group", shape("R")), {}, false},
        {"a hidden bitmap draws nothing", container("G", "group", bitmap("B", false)), {}, false},
        {"a bitmap in a hidden group", container("G", "group", container("H", "group", bitmap("B"), false)), {}, true},
        {"masters and artboards are entered",
         container("G", "group", container("M", "symbolMaster", container("A", "artboard", bitmap("B")))),
         {},
         true},
        {"instances are not entered",
         container("G", "group",
                   layer("I", "symbolInstance", true, R"(, "symbolID": "S", "layers": [)" + bitmap("B") + "]")),
         {},
         false},
        {"a layer repeating an ancestor is left out with its subtree",
         container("G", "group", container("P", "group", bitmap("B"))),
         {"Q", "P"},
         false},
        {"a bitmap repeating an ancestor is left out", container("G", "group", bitmap("P")), {"P"}, false},
        {"a layer repeating one on the way down is left out",
         container("G", "group", container("N", "group", container("N", "group", bitmap("B")))),
         {},
         false},
        {"a layer repeating the container itself is not",
         container("G", "group", container("G", "group", bitmap("B"))),
         {},
         true},
        {"identifiers that are canonically equal repeat each other",
         container("G", "group", container("\u00e9", "group", bitmap("B"))),
         {"e\u0301"},
         false},
    };
    // Both searches must give the expected value. This also proves the plain walk on known answers
    // before the random trees rely on it as the measure.
    for (const auto& testCase : cases) {
        EXPECT_EQ(findsBitmap(testCase.container, testCase.ancestors), testCase.expected) << testCase.description;
        auto layer = QuarvelKitTests::sharedLayer(testCase.container);
        std::vector<std::string> ancestors = testCase.ancestors;
        EXPECT_EQ(plainWalkFindsBitmap(*layer->sublayers(), ancestors), testCase.expected) << testCase.description;
    }
}

// Random layer trees whose identifiers repeat often, converted as the converter walks them: containers entered with
// copies that sometimes carry other identifiers, some subtrees passed over, and containers asked in the order the
// converter asks, innermost first.
class RandomConversion {
public:
    explicit RandomConversion(unsigned seed) : random_(seed) {}

    std::string tree() { return container(identifier(), "group", sublayers(0)); }

    // Converts the tree twice, each time with other copies, as two trees holding the same layers.
    void convertTwice(const std::string& json, const std::string& description) {
        // Both passes walk the same layer objects, but the copies of the second draw new
        // identifiers, so answers from the first may no longer hold. `reset` starts each pass
        // without them.
        Layers root{QuarvelKitTests::sharedLayer(json)};
        for (int pass = 0; pass < 2; ++pass) {
            bitmaps_.reset();
            convertSiblings(root, description);
        }
    }

private:
    // Both ends are included. The standard fixes the numbers of mt19937 but not how the
    // distribution maps them, so a seed can give other trees with another standard library.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return pick(0, 99) < percent; }

    std::string identifier() {
        // The last two are the same letter composed and decomposed: different bytes that must
        // still count as a repeat.
        static constexpr std::string_view identifiers[] = {"A", "B", "C", "D", "E", "F", "\u00e9", "e\u0301"};
        return std::string(identifiers[static_cast<std::size_t>(pick(0, std::size(identifiers) - 1))]);
    }

    std::string sublayers(int depth) {
        std::string layers;
        // The root lies at depth 0 and gets one to four children, as does each container down to
        // depth 3. Containers at depth 4 stay empty, which ends the recursion.
        int count = depth >= 4 ? 0 : pick(1, 4);
        for (int index = 0; index < count; ++index) {
            layers += (index ? "," : "") + sublayer(depth + 1);
        }
        return layers;
    }

    std::string sublayer(int depth) {
        static constexpr std::string_view containerClasses[] = {"group", "group", "symbolMaster", "artboard"};
        // Of ten draws two give bitmaps, two shapes, one an instance and five containers. The
        // instance holds a visible bitmap, so entering it by mistake would change the answer.
        switch (pick(0, 9)) {
        case 0:
        case 1:
            return bitmap(identifier(), chance(80));
        case 2:
        case 3:
            return shape(identifier());
        case 4:
            return layer(identifier(), "symbolInstance", true, R"(, "symbolID": "S", "layers": [)" + bitmap("A") + "]");
        default:
            return container(identifier(), containerClasses[static_cast<std::size_t>(pick(0, 3))], sublayers(depth),
                             chance(85));
        }
    }

    void convertSiblings(std::span<const std::shared_ptr<const Layer>> layers, const std::string& description) {
        for (const auto& stored : layers) {
            const auto* sublayers = stored->sublayers();
            // A container passed over is neither entered nor asked, so those above it have to
            // manage without an answer from below.
            if (!sublayers || chance(10)) {
                continue;
            }
            // The copy lives in this frame until after `leave`, and it is its identifier, not the
            // stored one, that repeats are measured against.
            Layer converted = *stored;
            if (chance(30)) {
                converted.identifier = ModelKit::Identifier(identifier());
            }
            bitmaps_.enter(*stored, converted);
            convertedIdentifiers_.emplace_back(converted.identifier.rawValue());
            convertSiblings(*sublayers, description);
            // The container leaves before it is asked about, as it is not its own ancestor. This
            // makes inner answers depend on where they were asked: with G holding H, H holding
            // another G and that one a bitmap, H finds nothing while the outer G is an ancestor,
            // but the outer G itself, asked later, must find the bitmap.
            bitmaps_.leave();
            convertedIdentifiers_.pop_back();
            if (chance(70)) {
                std::vector<std::string> ancestors = convertedIdentifiers_;
                EXPECT_EQ(bitmaps_.containsBitmap(*stored, *sublayers), plainWalkFindsBitmap(*sublayers, ancestors))
                    << description << ", container " << stored->identifier.rawValue() << " at depth "
                    << convertedIdentifiers_.size();
            }
        }
    }

    std::mt19937 random_;
    ContainedBitmaps bitmaps_;
    std::vector<std::string> convertedIdentifiers_;
};

TEST(ContainedBitmaps, RandomTreesFindWhatThePlainWalkFinds) {
    RandomConversion conversion(41);
    for (int round = 0; round < 400; ++round) {
        conversion.convertTwice(conversion.tree(), "tree " + std::to_string(round));
    }
}

// What an inner container found is taken for the containers above it: the layers below it are looked at once,
// however many exportable containers enclose them. A bitmap below the inner container that shows only after it was
// asked stays unseen by the outer one.
TEST(ContainedBitmaps, ContainersAboveTakeWhatAnInnerContainerFound) {
    // The pointer stays non-const here while the tree shares the same object, so the bitmap can be
    // shown later without rebuilding the tree.
    auto hidden = std::make_shared<Layer>(QuarvelKitTests::decodeLayer(bitmap("B", false)));
    Layer inner = QuarvelKitTests::decodeLayer(container("I", "group", ""));
    std::get<Layer::Kind::Group>(inner.kind->value).layers.push_back(hidden);
    auto innerLayer = std::make_shared<const Layer>(std::move(inner));
    Layer outer = QuarvelKitTests::decodeLayer(container("O", "group", ""));
    std::get<Layer::Kind::Group>(outer.kind->value).layers.push_back(innerLayer);
    const Layer& outerLayer = outer;

    ContainedBitmaps bitmaps;
    bitmaps.enter(outerLayer, outerLayer);
    EXPECT_FALSE(bitmaps.containsBitmap(*innerLayer, *innerLayer->sublayers()));
    bitmaps.leave();
    // From here on the layers and the kept answer disagree. The outer container must still say no,
    // which shows that it took the inner answer, and the plain walk saying yes shows that the
    // bitmap would count if the layers were looked at again.
    hidden->isVisible = true;
    EXPECT_FALSE(bitmaps.containsBitmap(outerLayer, *outerLayer.sublayers()));
    std::vector<std::string> noAncestors;
    EXPECT_TRUE(plainWalkFindsBitmap(*outerLayer.sublayers(), noAncestors));
}

} // namespace
