#include "QuarvelKit/Models/Sketch/Color.hpp"

#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"

namespace QuarvelKit {

Color Color::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    Color color;
    color.sourceIdentifier = keys.decodeIfPresent<std::string>(CodingKeys::sourceIdentifier);
    color.red = keys.decode<double>(CodingKeys::red);
    color.green = keys.decode<double>(CodingKeys::green);
    color.blue = keys.decode<double>(CodingKeys::blue);
    color.alpha = keys.decode<double>(CodingKeys::alpha);
    return color;
}

bool operator==(const Color& first, const Color& second) {
    if (first.sourceIdentifier && second.sourceIdentifier) {
        return isCanonicallyEqual(*first.sourceIdentifier, *second.sourceIdentifier);
    }
    return first.red == second.red && first.green == second.green && first.blue == second.blue &&
           first.alpha == second.alpha;
}

} // namespace QuarvelKit
