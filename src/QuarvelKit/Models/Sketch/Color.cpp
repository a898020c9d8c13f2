/*
 * Reads a colour, whose swatch reference may be missing but whose four components may not, and
 * compares two colours.
 */
#include "QuarvelKit/Models/Sketch/Color.hpp"

#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"

namespace QuarvelKit {

Color Color::decode(const platform::json::Decoder& decoder) {
    static constexpr platform::json::KeySet colorKeys{CodingKeys::sourceIdentifier, CodingKeys::red, CodingKeys::green,
                                                      CodingKeys::blue, CodingKeys::alpha};
    auto members = decoder.container().members<colorKeys>();
    Color color;
    color.sourceIdentifier = members.decodeIfPresent<std::string>(CodingKeys::sourceIdentifier);
    color.red = members.decode<double>(CodingKeys::red);
    color.green = members.decode<double>(CodingKeys::green);
    color.blue = members.decode<double>(CodingKeys::blue);
    color.alpha = members.decode<double>(CodingKeys::alpha);
    return color;
}

bool operator==(const Color& first, const Color& second) {
    // Equality does not carry over from pair to pair. Take three colours with the same components,
    // one of swatch A, one of swatch B and one without a swatch: the last equals both others, yet
    // those two differ.
    if (first.sourceIdentifier && second.sourceIdentifier) {
        return isCanonicallyEqual(*first.sourceIdentifier, *second.sourceIdentifier);
    }
    return first.red == second.red && first.green == second.green && first.blue == second.blue &&
           first.alpha == second.alpha;
}

} // namespace QuarvelKit
