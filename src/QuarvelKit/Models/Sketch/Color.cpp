#include "QuarvelKit/Models/Sketch/Color.hpp"

#include "QuarvelKit/Extensions/Foundation/StringEquality.hpp"

namespace QuarvelKit {

Color Color::decode(const platform::json::Decoder& decoder) {
    static constexpr platform::json::KeySet<5> members{
        {CodingKeys::sourceIdentifier, CodingKeys::red, CodingKeys::green, CodingKeys::blue, CodingKeys::alpha}};
    auto keys = decoder.container();
    auto [sourceIdentifier, red, green, blue, alpha] = keys.decoders(members);
    Color color;
    color.sourceIdentifier = keys.decodeIfPresent<std::string>(sourceIdentifier);
    color.red = keys.decode<double>(red, CodingKeys::red);
    color.green = keys.decode<double>(green, CodingKeys::green);
    color.blue = keys.decode<double>(blue, CodingKeys::blue);
    color.alpha = keys.decode<double>(alpha, CodingKeys::alpha);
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
