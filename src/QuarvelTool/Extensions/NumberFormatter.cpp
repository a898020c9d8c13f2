/*
 * Formats a double by working on its decimal digits as text, so no binary arithmetic disturbs the
 * rounding. The number is split into integer and fraction digits, rounded to the maximum, then
 * trimmed or padded towards the minimum. Sign, NaN and infinity are settled first, because the
 * digit helpers expect a finite, non-negative value.
 */
#include "QuarvelTool/Extensions/NumberFormatter.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quarveltool {

namespace {

// A non-negative number as decimal digits: the integer part and the fraction part.
struct DecimalDigits {
    std::string integer;
    std::string fraction;
};

// The shortest decimal form that reads back as the same number, which is what is rounded.
DecimalDigits shortestDigits(double magnitude) {
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific);
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    auto exponentMark = text.find('e');
    std::string digits;
    for (char character : text.substr(0, exponentMark)) {
        if (character != '.') {
            digits += character;
        }
    }
    long exponent = std::strtol(std::string(text.substr(exponentMark + 1)).c_str(), nullptr, 10);
    // Where the point falls within the digits: 1.25e+01 gives 2, so "12" and "25"; 5e-02 gives -1,
    // so one zero precedes the 5 in the fraction; 2e+01 gives 2 for a single digit, so the integer
    // is padded to "20".
    long integerDigits = exponent + 1;
    auto length = static_cast<long>(digits.size());
    if (integerDigits <= 0) {
        return {"0", std::string(static_cast<std::size_t>(-integerDigits), '0') + digits};
    }
    if (integerDigits >= length) {
        return {digits + std::string(static_cast<std::size_t>(integerDigits - length), '0'), ""};
    }
    return {digits.substr(0, static_cast<std::size_t>(integerDigits)),
            digits.substr(static_cast<std::size_t>(integerDigits))};
}

// Adds one unit in the last place of the digits, carrying to the left.
void incrementLastDigit(std::string& digits) {
    for (auto position = digits.size(); position-- > 0;) {
        if (digits[position] != '9') {
            ++digits[position];
            return;
        }
        digits[position] = '0';
    }
    // Reached only when every digit was 9: "99" has become "00" and now grows to "100".
    digits.insert(digits.begin(), '1');
}

void roundHalfToEven(DecimalDigits& decimal, std::size_t fractionDigits) {
    if (decimal.fraction.size() <= fractionDigits) {
        return;
    }
    char firstDropped = decimal.fraction[fractionDigits];
    bool restIsZero = decimal.fraction.find_first_not_of('0', fractionDigits + 1) == std::string::npos;
    std::string kept = decimal.integer + decimal.fraction.substr(0, fractionDigits);
    // With no fraction digits kept, this is the last integer digit, so 2.5 becomes 2 and 3.5
    // becomes 4.
    bool lastKeptIsOdd = (kept.back() - '0') % 2 == 1;
    bool roundsUp = firstDropped > '5' || (firstDropped == '5' && (!restIsZero || lastKeptIsOdd));
    if (roundsUp) {
        incrementLastDigit(kept);
    }
    // Split by counting from the right, since a carry may have lengthened the text: 9.96 to one
    // digit keeps "99", which becomes "100", hence "10" and "0".
    decimal.integer = kept.substr(0, kept.size() - fractionDigits);
    decimal.fraction = kept.substr(kept.size() - fractionDigits);
}

} // namespace

std::string NumberFormatter::string(double number) const {
    if (std::isnan(number)) {
        return "NaN";
    }
    // Taken before rounding, so -0.04 with at most one fraction digit and no minimum gives "-0".
    std::string sign = std::signbit(number) ? "-" : "";
    if (std::isinf(number)) {
        return sign + "∞";
    }
    auto decimal = shortestDigits(std::fabs(number));
    roundHalfToEven(decimal, static_cast<std::size_t>(maximumFractionDigits_));
    auto minimum = static_cast<std::size_t>(minimumFractionDigits_);
    while (decimal.fraction.size() > minimum && decimal.fraction.back() == '0') {
        decimal.fraction.pop_back();
    }
    if (decimal.fraction.size() < minimum) {
        decimal.fraction.append(minimum - decimal.fraction.size(), '0');
    }
    return sign + decimal.integer + (decimal.fraction.empty() ? "" : "." + decimal.fraction);
}

} // namespace quarveltool
