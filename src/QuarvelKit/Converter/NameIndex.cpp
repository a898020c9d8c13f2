/*
 * Builds lookup tables from identifiers to names while it is constructed, and afterwards only
 * reads them. Keys are brought to canonical form both when a name is entered and when it is asked
 * for, except for the artboard names supplied by the caller, which are matched byte for byte and
 * asked first. An entry is never overwritten, so the order in which the constructor goes through
 * the lists is the precedence of the names.
 */
#include "QuarvelKit/Converter/NameIndex.hpp"

#include "QuarvelKit/Extensions/Foundation/CanonicalText.hpp"

namespace QuarvelKit {

namespace {

// The first text listed under a key wins, as in a scan from the front.
void addFirst(std::unordered_map<std::string, platform::SharedText>& names, std::string_view key,
              const platform::SharedText& name) {
    names.try_emplace(canonicalText(key), name);
}

std::optional<platform::SharedText> find(const std::unordered_map<std::string, platform::SharedText>& names,
                                         std::string_view identifier) {
    // The identifier must take the same canonical form as the stored keys; a raw lookup would miss
    // texts that are equal but encoded differently.
    auto found = names.find(canonicalText(identifier));
    return found == names.end() ? std::nullopt : std::optional(found->second);
}

// Artboards, frame groups and graphic groups: what a prototype connection can lead to.
bool isArtboardCandidate(const Layer& layer) {
    if (!layer.kind) {
        return false;
    }
    if (layer.kind->as<Layer::Kind::Artboard>()) {
        return true;
    }
    auto group = layer.kind->as<Layer::Kind::Group>();
    // A group with the plain `group` behavior is left out; any other behavior qualifies.
    return group && group->behavior != Layer::Kind::GroupBehavior::group;
}

} // namespace

NameIndex::NameIndex(const Source& source) : fontFamilyNames_(source.document().fontReferences) {
    if (const auto& supplied = source.artboardNamesByIdentifier()) {
        suppliedArtboardNames_.emplace(supplied->begin(), supplied->end());
    }
    const Document& document = source.document();
    // This loop has to run before the one over the foreign styles: when both hold the same
    // identifier, the document's own name stays.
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
        // Both identifiers lead to the same name. If the two are equal, the second call finds the
        // key taken and changes nothing.
        addFirst(layerStyleNames_, foreign.sharedStyle.matchingOverrideIdentifier, foreign.sharedStyle.name);
        addFirst(layerStyleNames_, foreign.sharedStyle.identifier, foreign.sharedStyle.name);
    }
    for (const auto& page : source.pages()) {
        for (const auto& layer : page.layers) {
            if (isArtboardCandidate(*layer)) {
                addFirst(artboardNames_, layer->identifier.rawValue(), layer->name);
            }
        }
    }
}

std::optional<platform::SharedText> NameIndex::textStyleName(std::string_view identifier) const {
    return find(textStyleNames_, identifier);
}

std::optional<platform::SharedText> NameIndex::layerStyleName(std::string_view identifier) const {
    return find(layerStyleNames_, identifier);
}

std::optional<platform::SharedText> NameIndex::artboardName(std::string_view identifier) const {
    if (suppliedArtboardNames_) {
        // A miss here is not final: the search goes on in the document's own artboards, where
        // canonically equal identifiers match too.
        auto found = suppliedArtboardNames_->find(std::string(identifier));
        if (found != suppliedArtboardNames_->end()) {
            return found->second;
        }
    }
    return find(artboardNames_, identifier);
}

} // namespace QuarvelKit
