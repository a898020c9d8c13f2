#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace QuarvelKit {

// The binary digits after the point that the number needs; more than any double has for a number that is not finite.
// Asked for every frame a group's layers draw, so it is kept inline.
inline int digitsAfterPoint(double number) {
    auto bits = std::bit_cast<std::uint64_t>(number);
    auto exponent = static_cast<int>(bits >> 52 & 0x7ff);
    auto significand = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0x7ff) {
        return 2048;
    }
    if (exponent == 0 && significand == 0) {
        return 0;
    }
    // The number is the significand times 2 to the power of `scale`.
    int scale = exponent == 0 ? -1074 : exponent - 1075;
    if (exponent != 0) {
        significand |= std::uint64_t{1} << 52;
    }
    return std::max(0, -(scale + std::countr_zero(significand)));
}

// What the numbers added up on the way down to some frames allow of their sums, whichever order they are added in:
// the most binary digits after the point among them, the largest sum of their magnitudes along one way down, and the
// most numbers along one way down. A walk from a group adds the places from the top down, a group made from the bottom
// up adds them from the bottom: both sums lie within the same distance of the exact one.
struct SumPrecision {
    int afterPoint = 0;
    double magnitude = 0;
    int terms = 0;

    // The frames of both, each along its own way down.
    void join(const SumPrecision& other) {
        afterPoint = std::max(afterPoint, other.afterPoint);
        magnitude = std::max(magnitude, other.magnitude);
        terms = std::max(terms, other.terms);
    }

    // The same frames seen from one group further up, whose place in its parent is added to each of their sums.
    SumPrecision below(double place) const {
        return {std::max(afterPoint, digitsAfterPoint(place)), magnitude + std::abs(place), terms + 1};
    }

    // No sum overflows on the way, and no number is infinite or not a number.
    bool isFinite() const { return afterPoint <= 1074 && magnitude < 0x1p1000; }

    // Whether every sum of the numbers, in any order, is exact, so that a walk and a group made from the bottom up find
    // the same numbers: every partial sum is a multiple of the smallest digit and no larger than the magnitude, and
    // held within half the digits there are (the magnitude, itself added up in doubles, may be short of the true one
    // by a little), none rounds.
    bool keepsEverySumExact() const { return afterPoint <= 51 && magnitude < std::ldexp(1.0, 51 - afterPoint); }

    // How far a sum found one way may lie from the same sum found the other way: adding n numbers in any order lies
    // within (n - 1) units in the last place of their magnitude of the exact sum, two such sums within twice that of
    // each other, and the bound allows twice as much again.
    double error() const { return 4 * static_cast<double>(terms) * 0x1p-53 * magnitude; }
};

} // namespace QuarvelKit
