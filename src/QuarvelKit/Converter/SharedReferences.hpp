#pragma once

#include "QuarvelKit/Extensions/Foundation/CanonicalText.hpp"
#include "QuarvelKit/Models/Sketch/Document.hpp"
#include "QuarvelKit/Models/Sketch/ForeignSharedSwatch.hpp"
#include "QuarvelKit/Models/Sketch/ForeignSharedTextStyle.hpp"
#include "QuarvelKit/Models/Sketch/SharedSwatch.hpp"
#include "QuarvelKit/Models/Sketch/SharedTextStyle.hpp"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace QuarvelKit {

// The shared swatches or text styles that colours and layers refer to, found by the identifier they name one with:
// the first whose matching override identifier is canonically equal to it. Looked up in one step, so that every
// style and layer of a document with many shared values finds its own at once. Holds pointers to the values, which
// must outlive it.
template <typename Shared> class SharedReferences {
public:
    explicit SharedReferences(std::span<const Shared> values) {
        for (const auto& value : values) {
            add(value);
        }
    }

    // The document's own values before its copies of library ones.
    explicit SharedReferences(const Document& document) {
        if constexpr (std::is_same_v<Shared, SharedSwatch>) {
            addOwnAndCopies(document.swatches, document.foreignSwatches, &ForeignSharedSwatch::sharedSwatch);
        } else {
            addOwnAndCopies(document.textStyles, document.foreignTextStyles, &ForeignSharedTextStyle::sharedTextStyle);
        }
    }

    const Shared* find(std::string_view matchingOverrideIdentifier) const {
        auto found = values_.find(canonicalText(matchingOverrideIdentifier));
        return found == values_.end() ? nullptr : found->second;
    }

private:
    void addOwnAndCopies(const auto& own, const auto& copies, auto copy) {
        for (const auto& value : own) {
            add(value);
        }
        for (const auto& foreign : copies) {
            add(foreign.*copy);
        }
    }

    static const std::string* identifier(const SharedSwatch& swatch) {
        return swatch.matchingOverrideIdentifier ? &*swatch.matchingOverrideIdentifier : nullptr;
    }
    static const std::string* identifier(const SharedTextStyle& textStyle) {
        return &textStyle.matchingOverrideIdentifier;
    }

    void add(const Shared& value) {
        if (const auto* matchingOverrideIdentifier = identifier(value)) {
            values_.try_emplace(canonicalText(*matchingOverrideIdentifier), &value);
        }
    }

    std::unordered_map<std::string, const Shared*> values_;
};

using SwatchReferences = SharedReferences<SharedSwatch>;
using TextStyleReferences = SharedReferences<SharedTextStyle>;

} // namespace QuarvelKit
