/*
 * Orders version texts in two layers. compareSemantically cuts each text at its hyphens and passes
 * the first pieces, then if need be the second ones, to compareNumerically, which walks both texts
 * side by side and weighs digit runs as numbers. The pieces and runs are views into the callers'
 * texts, so nothing is copied and no number is parsed.
 */
#include "QuarvelTool/Extensions/VersionComparison.hpp"

#include <vector>

namespace quarveltool {

namespace {

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

// The digits of a run with its leading zeros dropped, so that runs compare by value without overflowing.
std::string_view significantDigits(std::string_view run) {
    // A run of zeros alone becomes empty, so 0 and 000 are equal and shorter than any other value.
    auto first = run.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : run.substr(first);
}

std::string_view digitRun(std::string_view text, std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return text.substr(start, end - start);
}

std::vector<std::string_view> pieces(std::string_view version) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start <= version.size()) {
        auto end = version.find(semanticVersionSeparator, start);
        if (end == std::string_view::npos) {
            end = version.size();
        }
        // Empty pieces are dropped: "1.0--beta" gives "1.0" and "beta", and "-beta" gives "beta"
        // as its first piece.
        if (end > start) {
            result.push_back(version.substr(start, end - start));
        }
        start = end + 1;
    }
    // Callers read the first piece without checking, so there must be one.
    if (result.empty()) {
        result.push_back("0");
    }
    return result;
}

} // namespace

std::weak_ordering compareNumerically(std::string_view text, std::string_view other) {
    std::size_t position = 0;
    std::size_t otherPosition = 0;
    while (position < text.size() && otherPosition < other.size()) {
        if (isDigit(text[position]) && isDigit(other[otherPosition])) {
            auto run = digitRun(text, position);
            auto otherRun = digitRun(other, otherPosition);
            auto value = significantDigits(run);
            auto otherValue = significantDigits(otherRun);
            // Without leading zeros the longer run is the larger number: 1.10 comes after 1.9, as
            // 2 digits outweigh 1.
            if (auto order = value.size() <=> otherValue.size(); order != 0) {
                return order;
            }
            if (auto order = value.compare(otherValue) <=> 0; order != 0) {
                return order;
            }
            // Runs of equal value may differ in length, as 01 and 1 do, so each position moves by
            // its own run.
            position += run.size();
            otherPosition += otherRun.size();
            continue;
        }
        // Unsigned codes put bytes beyond ASCII after ASCII, whether or not char is signed.
        auto character = static_cast<unsigned char>(text[position]);
        auto otherCharacter = static_cast<unsigned char>(other[otherPosition]);
        if (auto order = character <=> otherCharacter; order != 0) {
            return order;
        }
        ++position;
        ++otherPosition;
    }
    // At least one text is used up, and the one with more left is later: 1.0 against 1.0.1 leaves
    // 0 and 2 characters.
    return (text.size() - position) <=> (other.size() - otherPosition);
}

std::weak_ordering compareSemantically(std::string_view text, std::string_view other) {
    // Equal texts must leave here, or the test for a missing suffix below would put 1.0.0 after
    // itself.
    if (text == other) {
        return std::weak_ordering::equivalent;
    }
    auto textPieces = pieces(text);
    auto otherPieces = pieces(other);
    if (auto order = compareNumerically(textPieces[0], otherPieces[0]); order != 0) {
        return order;
    }
    // A release is later than its own pre-releases.
    if (textPieces.size() == 1) {
        return std::weak_ordering::greater;
    }
    if (otherPieces.size() == 1) {
        return std::weak_ordering::less;
    }
    return compareNumerically(textPieces[1], otherPieces[1]);
}

} // namespace quarveltool
