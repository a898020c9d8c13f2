#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace bench {

// Generates Sketch-like JSON for benchmarks: pages of artboards holding nested groups, shapes and text layers with
// frames, styles and the members real documents carry.
struct DocumentGenerator {
    // About targetBytes of one page's JSON.
    static std::string page(std::size_t targetBytes, unsigned seed = 1);
    // An unpacked document (document.json, meta.json and pages/*.json) of about targetBytes of page JSON in folder.
    static void writeDocument(const std::filesystem::path& folder, std::size_t targetBytes, std::size_t pageCount = 4);
    // An unpacked document of one page holding `count` artboards at one place, each with one rectangle: every
    // artboard overlaps all the others, so that the output grows with the square of the count.
    static void writeStackedArtboards(const std::filesystem::path& folder, std::size_t count);
};

} // namespace bench
