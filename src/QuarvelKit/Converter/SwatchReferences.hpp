#pragma once

#include "QuarvelKit/Models/Sketch/Document.hpp"
#include "QuarvelKit/Models/Sketch/SharedSwatch.hpp"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace QuarvelKit {

// The swatches that colours refer to, found by the identifier a colour names its swatch with: the first swatch whose
// matching override identifier is canonically equal to it. Looked up in one step, so that every style and layer of a
// document with many swatches finds its own at once. Holds pointers to the swatches, which must outlive it.
class SwatchReferences {
public:
    explicit SwatchReferences(std::span<const SharedSwatch> swatches);
    // The document's own swatches before its copies of library swatches.
    explicit SwatchReferences(const Document& document);

    const SharedSwatch* swatch(std::string_view matchingOverrideIdentifier) const;

private:
    void add(const SharedSwatch& swatch);

    std::unordered_map<std::string, const SharedSwatch*> swatches_;
};

} // namespace QuarvelKit
