#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

namespace bench {

// The largest zipped Sketch document of the outside corpus ($QUARVEL_CORPUS_DIR, else ../shared/corpus beside
// the project); nothing when the corpus is absent.
std::optional<std::filesystem::path> largestCorpusDocument();

// Writes the unpacked document with each page present `copies` times, each copy of a page with its layers' and
// symbols' identifiers moved apart from the other copies' (consistently, so that instances still find their masters).
void replicatePages(const std::filesystem::path& unzipFolder, const std::filesystem::path& destination,
                    std::size_t copies);

} // namespace bench
