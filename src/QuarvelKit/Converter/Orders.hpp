#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace QuarvelKit {

// The orders the converter puts its lists in. All sorts are stable unless a tie rule is given.

// Puts siblings in the order in which their converted layers are listed: by the left edge of their layers' frames
// (the smaller of x and x plus width), ascending; siblings with the same left edge keep their document order.
// `layerOf` gives the layer of an element. Siblings mostly come in this order already, and then nothing is moved.
template <class Element, class LayerOf> void sortInSiblingOrder(std::vector<Element>& elements, LayerOf layerOf) {
    auto isLeftOf = [&](const Element& first, const Element& second) {
        return layerOf(first).frame.minX() < layerOf(second).frame.minX();
    };
    if (!std::ranges::is_sorted(elements, isLeftOf)) {
        std::ranges::stable_sort(elements, isLeftOf);
    }
}

// Names as people sort them, the same on every machine: the root locale's collation, with case and width ignored
// and runs of digits compared by their value ("Screen 1" < "screen 2" < "Screen 10").
std::weak_ordering localizedStandardCompare(std::string_view first, std::string_view second);

// Sorts the elements by the localized standard comparison of their names; equal names keep the order in which the
// elements came.
template <class Element, class NameOf> void sortByName(std::vector<Element>& elements, NameOf nameOf) {
    std::ranges::stable_sort(elements, [&](const Element& first, const Element& second) {
        return localizedStandardCompare(nameOf(first), nameOf(second)) < 0;
    });
}

// A snapshot's component identifiers and names, ascending once case and diacritics are folded away, by UTF-16 code
// units and without any locale's collation ("Avatar" < "button" < "Éclair" < "Zebra"). Texts that differ only in
// case or diacritics follow each other by their exact text, so that the order never depends on where they came
// from.
std::vector<ModelKit::Identifier> componentIdentifierOrder(const std::set<ModelKit::Identifier>& identifiers);
std::vector<std::string> componentNameOrder(const std::set<std::string>& names);

// The index of the first layer with the identifier, compared as whole text.
std::optional<std::size_t> layerPosition(std::string_view identifier,
                                         std::span<const std::shared_ptr<const Layer>> layers);

} // namespace QuarvelKit
