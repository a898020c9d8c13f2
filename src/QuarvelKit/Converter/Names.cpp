#include "QuarvelKit/Converter/Names.hpp"

#include "QuarvelKit/Extensions/Foundation/LastPathComponent.hpp"
#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <algorithm>
#include <cstddef>

namespace QuarvelKit {

namespace {

constexpr std::size_t collectionNameLimit = 100;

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

std::optional<std::string> suppliedArtboardName(std::string_view identifier, const Source& source) {
    const auto& names = source.artboardNamesByIdentifier();
    if (!names) {
        return std::nullopt;
    }
    auto found = names->find(std::string(identifier));
    if (found == names->end()) {
        return std::nullopt;
    }
    return found->second;
}

const FontReference* fontReference(std::string_view fontName, std::span<const FontReference> fontReferences) {
    auto found = std::ranges::find_if(fontReferences, [&](const FontReference& reference) {
        return std::ranges::any_of(reference.postscriptNames,
                                   [&](const std::string& name) { return isCanonicallyEqual(name, fontName); });
    });
    return found == fontReferences.end() ? nullptr : &*found;
}

std::string withoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

// The length of the UTF-8 sequence that the byte starts; the texts here come from decoded JSON and are valid.
std::size_t utf8SequenceLength(unsigned char leadByte) {
    if (leadByte < 0x80) {
        return 1;
    }
    if (leadByte < 0xE0) {
        return 2;
    }
    return leadByte < 0xF0 ? 3 : 4;
}

// The longest prefix of at most `limit` UTF-16 code units that ends between two characters.
std::string prefixOfUtf16Length(const std::string& text, std::size_t limit) {
    std::size_t units = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t length = utf8SequenceLength(static_cast<unsigned char>(text[offset]));
        std::size_t characterUnits = length == 4 ? 2 : 1;
        if (units + characterUnits > limit) {
            return text.substr(0, offset);
        }
        units += characterUnits;
        offset += length;
    }
    return text;
}

} // namespace

std::optional<std::string> textStyleName(std::string_view identifier, const Document& document) {
    for (const auto& style : document.textStyles) {
        if (isCanonicallyEqual(style.identifier, identifier)) {
            return style.name;
        }
    }
    for (const auto& foreign : document.foreignTextStyles) {
        if (isCanonicallyEqual(foreign.sharedTextStyle.identifier, identifier)) {
            return foreign.sharedTextStyle.name;
        }
    }
    return std::nullopt;
}

std::optional<std::string> layerStyleName(std::string_view identifier, const Document& document) {
    for (const auto& style : document.styles) {
        if (isCanonicallyEqual(style.identifier, identifier)) {
            return style.name;
        }
    }
    for (const auto& foreign : document.foreignStyles) {
        const auto& copy = foreign.sharedStyle;
        if (isCanonicallyEqual(copy.matchingOverrideIdentifier, identifier) ||
            isCanonicallyEqual(copy.identifier, identifier)) {
            return copy.name;
        }
    }
    return std::nullopt;
}

std::optional<std::string> artboardName(std::string_view identifier, const Source& source) {
    if (auto supplied = suppliedArtboardName(identifier, source)) {
        return supplied;
    }
    for (const auto& page : source.pages()) {
        for (const auto& layer : page.layers) {
            if (isArtboardCandidate(*layer) && isCanonicallyEqual(layer->identifier, identifier)) {
                return layer->name;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> adjustedFontName(const ModelKit::TextStyle& textStyle,
                                            std::span<const FontReference> fontReferences) {
    const std::string& fontName = textStyle.fontName();
    auto separator = fontName.rfind(Quarvel::fontWeightSeparator);
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    auto reference = fontReference(fontName, fontReferences);
    if (!reference) {
        return std::nullopt;
    }
    auto weight = fontName.substr(separator + Quarvel::fontWeightSeparator.size());
    return withoutBlanks(reference->familyName) + std::string(Quarvel::fontWeightSeparator) + weight;
}

bool adjustFontName(ModelKit::TextStyle& textStyle, std::span<const FontReference> fontReferences) {
    auto fontName = adjustedFontName(textStyle, fontReferences);
    if (!fontName || *fontName == textStyle.fontName()) {
        return false;
    }
    textStyle.setFontName(std::move(*fontName));
    return true;
}

std::string versionCollectionName(const Layer& layer, bool usingLastPathComponent) {
    std::string_view text = layer.name;
    if (text.starts_with(Quarvel::excludeSublayersPrefix)) {
        text.remove_prefix(Quarvel::excludeSublayersPrefix.size());
    }
    std::string name = usingLastPathComponent ? lastPathComponent(text) : std::string(text);
    name = prefixOfUtf16Length(name, collectionNameLimit);
    return name.empty() ? std::string(Quarvel::name) : name;
}

} // namespace QuarvelKit
