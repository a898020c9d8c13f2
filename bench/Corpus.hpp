#pragma once

#include <filesystem>
#include <optional>

namespace bench {

// The largest zipped Sketch document of the outside corpus ($QUARVEL_CORPUS_DIR, else ../shared/corpus beside
// the project); nothing when the corpus is absent.
std::optional<std::filesystem::path> largestCorpusDocument();

} // namespace bench
