/*
 * Keeps a running total of the least JSON text that the converted parts will take, and throws as
 * soon as the total passes the limit. A part is measured as a fixed skeleton plus the lengths of
 * the texts it holds, by `textSize` overloads that call each other down through fills, borders,
 * styles and runs. Charging and refunding use the same measures, so a part must be refunded as it
 * was charged for the total to come out even. A layer is charged by itself but refunded with
 * everything below it. Source layers can also be measured before conversion, which leaves the
 * total alone.
 */
#include "QuarvelKit/Converter/OutputBudget.hpp"

#include "ModelKit/Design/Destination.hpp"
#include "Platform/Json/Writer.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <algorithm>
#include <string_view>
#include <variant>
#include <vector>

namespace QuarvelKit {

namespace {

using ModelKit::Identifier;
using VariableReferences = std::vector<std::shared_ptr<ModelKit::VariableReference>>;

// The shortest text of a part: the keys it always writes and one digit for each of its numbers. The texts it holds
// and the parts it may leave out come on top.
constexpr std::size_t layerText =
    std::string_view(
        R"({"name":"","rect":{"x":0,"y":0,"width":0,"height":0},"borderRadius":0,"opacity":0,"exportable":true})")
        .size();
// Measured from the literal at compile time, here 43 bytes. A change to the keys that are always
// written has to be repeated in these literals.
constexpr std::size_t linkText = std::string_view(R"({"rect":{"x":0,"y":0,"width":0,"height":0}})").size();
constexpr std::size_t objectText = std::string_view("{}").size();
constexpr std::size_t colorText = std::string_view(R"({"r":0,"g":0,"b":0,"a":0})").size();
constexpr std::size_t gradientText = std::string_view(R"({"from":{"x":0,"y":0},"to":{"x":0,"y":0},"stops":[]})").size();
// The value after `"color":` is missing on purpose, as the colour's own size is added to it: a
// stop takes 23 bytes and a colour without texts 25, together 48. The shadow's skeleton is built
// the same way.
constexpr std::size_t gradientStopText = std::string_view(R"({"position":0,"color":})").size();
constexpr std::size_t borderText = std::string_view(R"({"thickness":0})").size();
constexpr std::size_t shadowText = std::string_view(R"({"x":0,"y":0,"blurRadius":0,"spread":0,"color":})").size();
constexpr std::size_t rangedTextStyleText =
    std::string_view(R"({"range":{"location":0,"length":0},"style":{"fontFace":"","fontSize":0}})").size();
constexpr std::size_t candidateTextStyleText = std::string_view(R"({"name":"","fontFace":"","fontSize":0})").size();
constexpr std::size_t componentPropertyText = std::string_view(R"({"name":"","value":"","sourceIds":[]})").size();

// Local identifiers are never written.
std::size_t textSize(const Identifier& identifier) {
    return identifier.isLocal() ? 0 : identifier.rawValue().size();
}

std::size_t textSize(const std::optional<Identifier>& identifier) {
    return identifier ? textSize(*identifier) : 0;
}

std::size_t textSize(const std::optional<std::string>& text) {
    return text ? text->size() : 0;
}

std::size_t textSize(const std::optional<platform::SharedText>& text) {
    return text ? text->size() : 0;
}

std::size_t textSize(const std::optional<VariableReferences>& references) {
    if (!references) {
        return 0;
    }
    std::size_t size = 0;
    for (const auto& reference : *references) {
        // A null reference still counts as an empty object, whereas null entries in the other
        // lists of parts count nothing.
        size += objectText + (reference ? textSize(reference->variableSourceIdentifier) : 0);
    }
    return size;
}

std::size_t textSize(const std::shared_ptr<ModelKit::Color>& color) {
    // Nested colours go through the same measure as colours charged on their own, so the two
    // cannot drift apart.
    return color ? OutputBudget::leastTextSize(*color) : 0;
}

std::size_t textSize(const std::shared_ptr<ModelKit::Gradient>& gradient) {
    if (!gradient) {
        return 0;
    }
    std::size_t size = gradientText;
    for (const auto& stop : gradient->stops) {
        size += stop ? gradientStopText + textSize(stop->color) : 0;
    }
    return size;
}

// The colour or gradient of a fill, which a border writes among its own members; the fill's references are written
// by whoever holds it.
std::size_t paintTextSize(const ModelKit::Fill& fill) {
    if (!fill.kind) {
        return 0;
    }
    if (const auto* color = std::get_if<std::shared_ptr<ModelKit::Color>>(&fill.kind->payload)) {
        return textSize(*color);
    }
    // What is not a colour is taken to be a gradient; `std::get` throws if the payload holds
    // neither. A null gradient counts zero.
    return textSize(std::get<std::shared_ptr<ModelKit::Gradient>>(fill.kind->payload));
}

std::size_t textSize(const ModelKit::Fill& fill) {
    return objectText + paintTextSize(fill) + textSize(fill.variableReferences);
}

std::size_t textSize(const ModelKit::Shadow& shadow) {
    return shadowText + textSize(shadow.color);
}

// A border writes its own references, or else those of its fill.
std::size_t textSize(const ModelKit::Border& border) {
    std::size_t size = borderText + (border.fill ? paintTextSize(*border.fill) : 0);
    // An own list of references takes precedence even when it is empty. Without a fill there is
    // nothing to fall back on, and an absent list measures zero.
    if (border.variableReferences || !border.fill) {
        return size + textSize(border.variableReferences);
    }
    return size + textSize(border.fill->variableReferences);
}

// Adds only the texts and optional parts of the style. The keys for font face and size are already
// in the skeleton of whoever holds it, a ranged or a candidate text style, and would otherwise
// count twice.
std::size_t textSize(const ModelKit::TextStyle& style) {
    std::size_t size = style.fontName().size() + textSize(style.color()) + textSize(style.hyperlink()) +
                       textSize(style.variableReferences());
    if (const auto& settings = style.fontVariationSettings()) {
        for (const auto& [axis, value] : *settings) {
            // Only the axis name is counted, not its value, which keeps the sum a lower bound.
            size += axis.size();
        }
    }
    return size;
}

std::size_t textSize(const ModelKit::RangedTextStyle& run) {
    return rangedTextStyleText + (run.textStyle ? textSize(*run.textStyle) : 0);
}

std::size_t textSize(const ModelKit::ComponentProperty& property) {
    std::size_t size = componentPropertyText + property.name.size() + property.value.size();
    for (const auto& identifier : property.sourceIdentifiers) {
        // The quotes and commas around the identifiers are not counted.
        size += identifier.size();
    }
    return size;
}

// The overloads for the part types must stand above this template: those types live in another
// namespace, so an overload declared further down would not be found for them. Lists of variable
// references go to their own overload, which the compiler prefers to the template.
template <class Part> std::size_t textSize(const std::optional<std::vector<std::shared_ptr<Part>>>& parts) {
    if (!parts) {
        return 0;
    }
    std::size_t size = 0;
    for (const auto& part : *parts) {
        size += part ? textSize(*part) : 0;
    }
    return size;
}

// Measures the text and its runs, or the component data of a group; other kinds add nothing. A
// group's sublayers are not included, so that a layer's size stays its own.
std::size_t kindTextSize(const ModelKit::Layer::Kind& kind) {
    if (const auto* text = kind.asText()) {
        std::size_t size = text->content.size();
        for (const auto& run : text->rangedTextStyles) {
            size += run ? textSize(*run) : 0;
        }
        return size;
    }
    const auto* group = kind.asGroup();
    if (!group) {
        return 0;
    }
    std::size_t size = textSize(group->componentIdentifier) + textSize(group->componentName);
    if (const auto* library = group->componentSource ? group->componentSource->asLibrary() : nullptr) {
        size += textSize(library->name);
    }
    return size + textSize(group->componentProperties);
}

// Visits the layer and every layer below it without recursion, since pages may nest as deep as the reader allows,
// and the design layers converted from them as deep: `visit` takes a layer and gives the sublayers to go on to, none
// when they are passed over.
template <class Tree, class Visit> void walkLayerTree(const Tree& layer, const Visit& visit) {
    // The list works as a stack, so the last sibling is visited first. That suits sums, which do
    // not depend on order. It holds bare pointers, so the tree must not change during the walk.
    std::vector<const Tree*> pending{&layer};
    while (!pending.empty()) {
        const Tree* next = pending.back();
        pending.pop_back();
        if (const auto* sublayers = visit(*next)) {
            for (const auto& sublayer : *sublayers) {
                pending.push_back(sublayer.get());
            }
        }
    }
}

} // namespace

// Covers this layer alone; its sublayers need charges of their own.
void OutputBudget::charge(const ModelKit::Layer& layer) {
    charge(leastTextSize(layer));
}

void OutputBudget::charge(const ModelKit::Link& link) {
    charge(leastTextSize(link));
}

void OutputBudget::charge(const ModelKit::Color& color) {
    charge(leastTextSize(color));
}

void OutputBudget::charge(const ModelKit::Barrel::CandidateTextStyle& textStyle) {
    charge(leastTextSize(textStyle));
}

void OutputBudget::refund(const ModelKit::Color& color) {
    refund(leastTextSize(color));
}

void OutputBudget::refund(const ModelKit::Barrel::CandidateTextStyle& textStyle) {
    refund(leastTextSize(textStyle));
}

// Takes back the layer and all its sublayers, and so expects each of them to have been charged.
void OutputBudget::refund(const ModelKit::Layer& layer) {
    walkLayerTree(layer, [this](const ModelKit::Layer& next) -> const std::vector<std::shared_ptr<ModelKit::Layer>>* {
        refund(leastTextSize(next));
        const auto* group = next.groupKind();
        return group ? &group->layers : nullptr;
    });
}

void OutputBudget::refund(std::size_t bytes) {
    // The total is unsigned and would wrap around below zero, so a refund takes back at most what
    // is there: 30 charged and 50 refunded leaves 0.
    charged_ -= std::min(charged_, bytes);
}

void OutputBudget::charge(std::size_t bytes) {
    // The amount is added before the test and stays in the total when the error is thrown.
    // Reaching the limit exactly is allowed: with a limit of 100 and 90 charged, 10 more pass and
    // 11 throw.
    charged_ += bytes;
    if (charged_ > bytes_) {
        throw platform::json::TextLimitError(bytes_);
    }
}

// A layer named "Box" with no optional parts and no kind measures 103 bytes, 100 for the skeleton
// and 3 for the name.
std::size_t OutputBudget::leastTextSize(const ModelKit::Layer& layer) {
    std::size_t size = layerText + layer.name.size() + textSize(layer.sourceIdentifier) + textSize(layer.styleName) +
                       textSize(layer.styleSourceIdentifier) + textSize(layer.textStyleName) +
                       textSize(layer.textStyleSourceIdentifier) + textSize(layer.fills) + textSize(layer.borders) +
                       textSize(layer.shadows) + textSize(layer.variableReferences);
    if (const auto& kind = layer.kind()) {
        size += kindTextSize(*kind);
    }
    if (layer.constraints) {
        size += textSize(layer.constraints->relatedLayerSourceIdentifier);
    }
    if (layer.layout) {
        size += textSize(layer.layout->variableReferences);
    }
    return size;
}

std::size_t OutputBudget::leastTextSize(const ModelKit::Link& link) {
    std::size_t size = linkText + textSize(link.sourceIdentifier) + textSize(link.layerSourceIdentifier);
    // Only a destination that is a screen adds text; a link without a destination, or with another
    // kind, keeps the size reached so far.
    if (!link.destination || !link.destination->kind) {
        return size;
    }
    if (const auto* screen = link.destination->kind->asScreen()) {
        size += screen->name.size() + textSize(screen->sourceIdentifier);
    }
    return size;
}

std::size_t OutputBudget::leastTextSize(const ModelKit::Color& color) {
    std::size_t size = colorText + textSize(color.sourceIdentifier) + textSize(color.name);
    // Variable info adds at least the two braces of its object, even when both identifiers are
    // absent or local.
    if (color.variableInfo) {
        size += objectText + textSize(color.variableInfo->sourceIdentifier) +
                textSize(color.variableInfo->collectionSourceIdentifier);
    }
    return size;
}

std::size_t OutputBudget::leastTextSize(const ModelKit::Barrel::CandidateTextStyle& textStyle) {
    return candidateTextStyleText + textStyle.name.size() + textSize(textStyle.sourceIdentifier) +
           (textStyle.textStyle ? textSize(*textStyle.textStyle) : 0);
}

// What decides whether a layer shows and what it holds is read as the converter reads it: a hidden or ephemeral layer
// and a hotspot make no design layer, and a group taken without its sublayers writes none of them.
std::size_t OutputBudget::leastTreeTextSize(const Layer& layer) {
    std::size_t size = 0;
    walkLayerTree(layer, [&size](const Layer& next) -> const std::vector<std::shared_ptr<const Layer>>* {
        if (!next.isVisible || next.isEphemeral() || (next.kind && next.kind->as<Layer::Kind::Hotspot>())) {
            return nullptr;
        }
        size += layerText;
        if (const auto* text = next.kind ? next.kind->as<Layer::Kind::Text>() : nullptr) {
            size += text->content.size();
        }
        // The layer itself is already counted at this point; the prefix only keeps the walk from
        // going further down.
        return next.name.starts_with(Quarvel::excludeSublayersPrefix) ? nullptr : next.sublayers();
    });
    return size;
}

} // namespace QuarvelKit
