#pragma once

#include "ModelKit/Design/Color.hpp"
#include "QuarvelKit/Converter/ColorCandidates.hpp"
#include "QuarvelKit/Converter/SharedReferences.hpp"
#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelKit/Models/Sketch/Document.hpp"
#include "QuarvelKit/Models/Sketch/SharedSwatch.hpp"
#include "QuarvelKit/Models/Sketch/SharedTextStyle.hpp"
#include "QuarvelKit/Models/Source.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace QuarvelKit {

// The library documents given to the converter, read in place of the document's own copies of library resources.
// Only paths of library documents count, matched by their library identifier; a library document that fails to
// load is passed over without a report, and its failure is kept, so it is never tried again.

// How often the document refers to each library through its copies of library symbols, text styles and layer
// styles; copies of library swatches do not count.
std::map<std::string, std::size_t> libraryReferenceCounts(const Document& document);

// The library identifiers, most referenced first; libraries referenced equally often follow each other by their
// identifier text, so that the order is the same on every run.
std::vector<std::string> libraryOrder(const std::map<std::string, std::size_t>& referenceCounts);

// The loaded documents of the library's paths, in the order of the paths.
std::vector<std::shared_ptr<const Source>> librarySources(std::string_view libraryIdentifier,
                                                          std::span<const std::shared_ptr<const Path>> libraryPaths);

// The loaded documents of every library the document refers to, most referenced library first.
std::vector<std::shared_ptr<const Source>>
foreignLibrarySources(const Document& document, std::span<const std::shared_ptr<const Path>> libraryPaths);

// For each library document in turn, the colours of its swatches and then the candidate colours of its layer
// styles. The styles' swatch references are resolved against `swatches`, the main document's, not the library's.
void addLibraryColors(std::span<const std::shared_ptr<const Source>> sources, const SwatchReferences& swatches,
                      QuarvelOptions options, const ColorSink& add);

// All text styles of the library documents whose text styles the document has copies of, in the order of the
// paths, whatever the reference counts.
std::vector<SharedTextStyle> libraryTextStyles(const Document& document,
                                               std::span<const std::shared_ptr<const Path>> libraryPaths);

} // namespace QuarvelKit
