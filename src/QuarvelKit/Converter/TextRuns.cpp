#include "QuarvelKit/Converter/TextRuns.hpp"

#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>

namespace QuarvelKit {

namespace {

// The platform's whitespace-and-newline set. All of its members lie in the Basic Multilingual Plane, so testing
// single UTF-16 code units is exact and never splits a character that could be trimmed.
bool isWhitespaceOrNewline(char16_t unit) {
    if ((unit >= 0x09 && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029) {
        return true;
    }
    return u_charType(unit) == U_SPACE_SEPARATOR;
}

bool liesWithin(const platform::Range& range, std::int64_t length) {
    return range.location >= 0 && range.length >= 0 && range.length <= length &&
           range.location <= length - range.length;
}

// The range without the whitespace at its ends, or nothing when only whitespace is covered.
std::optional<platform::Range> trimmedRange(const icu::UnicodeString& content, const platform::Range& range) {
    auto start = static_cast<std::int32_t>(range.location);
    auto end = static_cast<std::int32_t>(range.upperBound());
    while (start < end && isWhitespaceOrNewline(content.charAt(start))) {
        ++start;
    }
    while (end > start && isWhitespaceOrNewline(content.charAt(end - 1))) {
        --end;
    }
    if (start == end) {
        return std::nullopt;
    }
    return platform::Range{start, end - start};
}

// One style per run, every one of them with its range. The styles are kept in place, those that make no run
// dropped.
std::vector<TextStyle> runs(const icu::UnicodeString& content, std::vector<TextStyle> textStyles) {
    const std::int64_t length = content.length();
    bool anyRange = std::any_of(textStyles.begin(), textStyles.end(), [](const auto& style) { return style.range; });
    if (!anyRange) {
        for (auto& textStyle : textStyles) {
            textStyle.range = platform::Range{0, length};
        }
        return textStyles;
    }
    std::size_t kept = 0;
    for (std::size_t index = 0; index < textStyles.size(); ++index) {
        auto& textStyle = textStyles[index];
        if (!textStyle.range || !liesWithin(*textStyle.range, length)) {
            continue;
        }
        auto trimmed = trimmedRange(content, *textStyle.range);
        if (!trimmed) {
            continue;
        }
        textStyle.range = trimmed;
        if (kept != index) {
            textStyles[kept] = std::move(textStyle);
        }
        ++kept;
    }
    textStyles.erase(textStyles.begin() + static_cast<std::ptrdiff_t>(kept), textStyles.end());
    return textStyles;
}

bool isExcluded(const TextStyle& textStyle, std::span<const std::string_view> excludedFontNames) {
    return std::any_of(excludedFontNames.begin(), excludedFontNames.end(),
                       [&](std::string_view name) { return isCanonicallyEqual(textStyle.fontName, name); });
}

// An excluded run takes the font of the nearest allowed run before it, or after it when none comes before. Text
// set wholly in excluded fonts keeps them, as there is no font to take.
std::vector<TextStyle> withAllowedFonts(std::vector<TextStyle> runs,
                                        std::span<const std::string_view> excludedFontNames) {
    auto isAllowed = [&](const TextStyle& run) { return !isExcluded(run, excludedFontNames); };
    auto firstAllowed = std::find_if(runs.begin(), runs.end(), isAllowed);
    if (firstAllowed == runs.end()) {
        return runs;
    }
    // A run is told allowed before it can take a font, and only allowed runs give theirs.
    const std::string* donor = &firstAllowed->fontName;
    for (auto& run : runs) {
        if (isAllowed(run)) {
            donor = &run.fontName;
        } else {
            run.fontName = *donor;
        }
    }
    return runs;
}

// Both ranges and whatever lies between them. Runs come in text order, so this is the first one's start to the
// second one's end; taking the outer bounds keeps the length from going negative for runs out of order.
platform::Range covering(const platform::Range& first, const platform::Range& second) {
    auto start = std::min(first.location, second.location);
    auto end = std::max(first.upperBound(), second.upperBound());
    return {start, end - start};
}

// Merged in place: each run either joins the last one kept or is kept after it.
std::vector<TextStyle> merged(std::vector<TextStyle> runs) {
    std::size_t kept = 0;
    for (std::size_t index = 0; index < runs.size(); ++index) {
        if (kept > 0 && runs[kept - 1] == runs[index]) {
            runs[kept - 1].range = covering(*runs[kept - 1].range, *runs[index].range);
            continue;
        }
        if (kept != index) {
            runs[kept] = std::move(runs[index]);
        }
        ++kept;
    }
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(kept), runs.end());
    return runs;
}

// The last character joins the run before it by that run's range reaching over it, also when whitespace that
// belonged to no run lies between them.
std::vector<TextStyle> withFinalCharacterJoined(std::vector<TextStyle> textStyles) {
    if (textStyles.size() < 2) {
        return textStyles;
    }
    const auto& last = textStyles.back();
    auto& previous = textStyles[textStyles.size() - 2];
    if (last.range->length != 1 || !previous.isSameWithTextStyleIgnoringLetterSpacing(last)) {
        return textStyles;
    }
    previous.range = covering(*previous.range, *last.range);
    textStyles.pop_back();
    return textStyles;
}

} // namespace

std::vector<TextStyle> cleanedTextStyles(std::string_view content, std::vector<TextStyle> textStyles,
                                         std::span<const std::string_view> excludedFontNames) {
    auto text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(content.data(), static_cast<std::int32_t>(content.size())));
    return withFinalCharacterJoined(merged(withAllowedFonts(runs(text, std::move(textStyles)), excludedFontNames)));
}

} // namespace QuarvelKit
