/*
 * Finds the artboards, symbol masters and groups that a list of identifiers asks for, page by page
 * in document order. One IdentifierSet answers the membership question for the whole search, while
 * a depth-first walk appends the matches to a list for each page. The top-level layers are
 * searched first. If that leaves a requested identifier unfound, a second search through the
 * sublayers replaces the first result rather than adding to it.
 */
#include "QuarvelKit/Quarvel.hpp"

#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace QuarvelKit {

namespace {

bool isAscii(std::string_view text) {
    // Tests the top bit, which UTF-8 sets in each byte of a character outside ASCII; the mask
    // works whether char is signed or not. An empty text counts as ASCII.
    return std::all_of(text.begin(), text.end(), [](char character) { return (character & 0x80) == 0; });
}

// Identifiers compared as the platform compares texts, canonically equivalent ones being equal. Identifiers are
// almost always ASCII, where that is plain equality and a hash look-up serves every layer of a large document; only
// texts beyond ASCII are compared one by one. The set views the identifiers it is made from, which outlive it.
class IdentifierSet {
public:
    template <class Identifiers> explicit IdentifierSet(const Identifiers& identifiers) {
        for (const auto& identifier : identifiers) {
            identifiers_.emplace(identifier);
            hasNonAsciiIdentifier_ = hasNonAsciiIdentifier_ || !isAscii(identifier);
        }
    }

    bool contains(std::string_view identifier) const {
        if (identifiers_.contains(identifier)) {
            return true;
        }
        // A failed look-up is final only when both sides are ASCII. The Kelvin sign U+212A, for
        // one, is canonically equivalent to the letter K, so an ASCII text can still match a
        // requested identifier that is not ASCII.
        if (isAscii(identifier) && !hasNonAsciiIdentifier_) {
            return false;
        }
        return std::any_of(identifiers_.begin(), identifiers_.end(), [identifier](std::string_view candidate) {
            return isCanonicallyEqual(candidate, identifier);
        });
    }

private:
    std::unordered_set<std::string_view> identifiers_;
    bool hasNonAsciiIdentifier_ = false;
};

using Layers = std::vector<std::shared_ptr<const Layer>>;

// Declared ahead because the two overloads call each other: one walks a list, the other handles a
// single layer and hands its sublayers back.
void appendSelected(const IdentifierSet& requested, const std::shared_ptr<const Layer>& layer, bool recursively,
                    Layers& selected);

void appendSelected(const IdentifierSet& requested, const Layers& layers, bool recursively, Layers& selected) {
    for (const auto& layer : layers) {
        appendSelected(requested, layer, recursively, selected);
    }
}

// A candidate comes before whatever is selected below it. Artboards are never searched below; symbol masters and
// groups of every behaviour are, in the recursive search.
void appendSelected(const IdentifierSet& requested, const std::shared_ptr<const Layer>& layer, bool recursively,
                    Layers& selected) {
    // A layer without a kind is neither selected nor searched below.
    if (!layer->kind) {
        return;
    }
    const Layer::Kind& kind = *layer->kind;
    if (kind.as<Layer::Kind::Artboard>()) {
        if (requested.contains(layer->identifier.rawValue())) {
            selected.push_back(layer);
        }
        return;
    }
    const Layers* sublayers = nullptr;
    bool isCandidate = false;
    if (const auto* symbol = kind.as<Layer::Kind::Symbol>()) {
        sublayers = &symbol->properties->layers;
        isCandidate = true;
    } else if (const auto* group = kind.as<Layer::Kind::Group>()) {
        sublayers = &group->layers;
        // A plain group is not selected even when its identifier is requested, but the recursive
        // search still looks below it.
        isCandidate = group->behavior != Layer::Kind::GroupBehavior::group;
    } else {
        return;
    }
    if (isCandidate && requested.contains(layer->identifier.rawValue())) {
        selected.push_back(layer);
    }
    // Runs whether or not the layer itself was selected, so a requested symbol master inside a
    // requested frame group is listed too, right after whatever precedes it in the walk.
    if (recursively) {
        appendSelected(requested, *sublayers, true, selected);
    }
}

std::vector<Quarvel::PageLayers> selection(const IdentifierSet& requested, const std::vector<Page>& pages,
                                           bool recursively) {
    std::vector<Quarvel::PageLayers> result;
    result.reserve(pages.size());
    for (const auto& page : pages) {
        // A page gets its entry even when nothing on it matches. The entry refers to the page, so
        // the pages must outlive the result.
        auto& pageLayers = result.emplace_back(Quarvel::PageLayers{page, {}});
        appendSelected(requested, page.layers, recursively, pageLayers.layers);
    }
    return result;
}

bool selectsEveryIdentifier(const std::vector<Quarvel::PageLayers>& selection,
                            const std::vector<std::string>& identifiers) {
    std::vector<std::string_view> selectedIdentifiers;
    for (const auto& pageLayers : selection) {
        for (const auto& layer : pageLayers.layers) {
            selectedIdentifiers.push_back(layer->identifier.rawValue());
        }
    }
    IdentifierSet selected(selectedIdentifiers);
    // Holds at once for an empty request, which therefore ends with the top-level search.
    return std::all_of(identifiers.begin(), identifiers.end(),
                       [&selected](const std::string& identifier) { return selected.contains(identifier); });
}

} // namespace

std::vector<Quarvel::PageLayers> Quarvel::versionCollectionLayers(const std::vector<std::string>& identifiers,
                                                                  const std::vector<Page>& pages) {
    IdentifierSet requested(identifiers);
    auto topLevelSelection = selection(requested, pages, false);
    if (selectsEveryIdentifier(topLevelSelection, identifiers)) {
        return topLevelSelection;
    }
    // With A at the top level and B inside a group, the first search finds A alone; this one
    // collects both in a single document order. An identifier that exists nowhere also leads here,
    // at the cost of a full walk.
    return selection(requested, pages, true);
}

} // namespace QuarvelKit
