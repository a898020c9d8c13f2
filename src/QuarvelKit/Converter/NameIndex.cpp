#include "QuarvelKit/Converter/NameIndex.hpp"

#include "QuarvelKit/Extensions/Foundation/CanonicalText.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <algorithm>

namespace QuarvelKit {

namespace {

// The first text listed under a key wins, as in a scan from the front.
void addFirst(std::unordered_map<std::string, std::string>& names, std::string_view key, const std::string& name) {
    names.try_emplace(canonicalText(key), name);
}

std::optional<std::string> find(const std::unordered_map<std::string, std::string>& names,
                                std::string_view identifier) {
    auto found = names.find(canonicalText(identifier));
    return found == names.end() ? std::nullopt : std::optional(found->second);
}

bool isArtboardCandidate(const Layer& layer) {
    if (!layer.kind) {
        return false;
    }
    if (layer.kind->as<Layer::Kind::Artboard>()) {
        return true;
    }
    auto group = layer.kind->as<Layer::Kind::Group>();
    return group && group->behavior != Layer::Kind::GroupBehavior::group;
}

std::string withoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

} // namespace

NameIndex::NameIndex(const Source& source) : source_(source) {
    const Document& document = source.document();
    for (const auto& style : document.textStyles) {
        addFirst(textStyleNames_, style.identifier, style.name);
    }
    for (const auto& foreign : document.foreignTextStyles) {
        addFirst(textStyleNames_, foreign.sharedTextStyle.identifier, foreign.sharedTextStyle.name);
    }
    for (const auto& style : document.styles) {
        addFirst(layerStyleNames_, style.identifier, style.name);
    }
    for (const auto& foreign : document.foreignStyles) {
        addFirst(layerStyleNames_, foreign.sharedStyle.matchingOverrideIdentifier, foreign.sharedStyle.name);
        addFirst(layerStyleNames_, foreign.sharedStyle.identifier, foreign.sharedStyle.name);
    }
    for (const auto& page : source.pages()) {
        for (const auto& layer : page.layers) {
            if (isArtboardCandidate(*layer)) {
                addFirst(artboardNames_, layer->identifier, layer->name);
            }
        }
    }
    for (const auto& reference : document.fontReferences) {
        for (const auto& postscriptName : reference.postscriptNames) {
            addFirst(familyNames_, postscriptName, reference.familyName);
        }
    }
}

std::optional<std::string> NameIndex::textStyleName(std::string_view identifier) const {
    return find(textStyleNames_, identifier);
}

std::optional<std::string> NameIndex::layerStyleName(std::string_view identifier) const {
    return find(layerStyleNames_, identifier);
}

std::optional<std::string> NameIndex::artboardName(std::string_view identifier) const {
    if (const auto& supplied = source_.artboardNamesByIdentifier()) {
        auto found = supplied->find(std::string(identifier));
        if (found != supplied->end()) {
            return found->second;
        }
    }
    return find(artboardNames_, identifier);
}

std::optional<std::string> NameIndex::adjustedFontName(const ModelKit::TextStyle& textStyle) const {
    const std::string& fontName = textStyle.fontName();
    auto separator = fontName.rfind(Quarvel::fontWeightSeparator);
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    auto familyName = find(familyNames_, fontName);
    if (!familyName) {
        return std::nullopt;
    }
    return withoutBlanks(std::move(*familyName)) + std::string(Quarvel::fontWeightSeparator) +
           fontName.substr(separator + Quarvel::fontWeightSeparator.size());
}

} // namespace QuarvelKit
