#pragma once

#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/Models/Source.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>

namespace QuarvelKit {

// A symbol master and the document it was found in.
struct FoundSymbol {
    std::shared_ptr<const Layer> symbol;
    std::shared_ptr<const Source> source;
};

// The symbol master behind a detached symbol instance, by its symbol identifier. It is looked up among the masters
// on the pages of `source` first. Failing that, a master that the document took over from a library is looked up
// in that library's document, under the library's own identifier of the master, through the first of
// `libraryPaths` with the library's identifier that yields it; without one, the document's copy of the master is
// taken. Sources in `previousSources`, the ones searched on the way here, are not searched again, so libraries that
// refer to each other end the search. Outside calls pass no previous sources. Library documents are loaded on first
// use and a library that fails to load is passed over.
std::optional<FoundSymbol> symbol(const std::string& identifier, const std::shared_ptr<const Source>& source,
                                  std::span<const std::shared_ptr<const Source>> previousSources,
                                  std::span<const std::shared_ptr<const Path>> libraryPaths);

} // namespace QuarvelKit
