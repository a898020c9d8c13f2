#pragma once

#include "QuarvelKit/Converter/FontFamilyNames.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace QuarvelKit {

// The font names text styles have after a number of adjustments in a row (FontFamilyNames::adjustFontName), each of
// the name the one before gave; an adjustment that gives nothing new leaves the name as it is. Font references can
// name each other's families, so names adjust into one another in chains and cycles: the name after any number of
// adjustments is found in steps that double, each name adjusted once however many text styles and counts ask for it.
class RepeatedFontNameAdjustment {
public:
    explicit RepeatedFontNameAdjustment(const FontFamilyNames& familyNames) : familyNames_(familyNames) {}

    // Makes the names of `fontName` known, to be asked for with at most `count` adjustments.
    void prepare(const std::string& fontName, std::size_t count);
    // The name of `fontName`, prepared before, after `count` adjustments.
    const std::string& adjusted(const std::string& fontName, std::size_t count);

private:
    using Node = std::uint32_t;

    Node node(const std::string& name);
    void doubleSteps(std::size_t count);

    const FontFamilyNames& familyNames_;
    std::unordered_map<std::string, Node> nodes_;
    std::vector<const std::string*> names_;
    // What each name becomes after one adjustment, after two, four and so on.
    std::vector<std::vector<Node>> steps_{1};
};

} // namespace QuarvelKit
