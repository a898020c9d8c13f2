#include "QuarvelKit/Converter/Names.hpp"

#include "QuarvelKit/Extensions/Foundation/LastPathComponent.hpp"
#include "QuarvelKit/Quarvel.hpp"

#include <cstddef>

namespace QuarvelKit {

namespace {

constexpr std::size_t collectionNameLimit = 100;

// The length of the UTF-8 sequence that the byte starts; the texts here come from decoded JSON and are valid.
std::size_t utf8SequenceLength(unsigned char leadByte) {
    if (leadByte < 0x80) {
        return 1;
    }
    if (leadByte < 0xE0) {
        return 2;
    }
    return leadByte < 0xF0 ? 3 : 4;
}

// The longest prefix of at most `limit` UTF-16 code units that ends between two characters.
std::string_view prefixOfUtf16Length(std::string_view text, std::size_t limit) {
    std::size_t units = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t length = utf8SequenceLength(static_cast<unsigned char>(text[offset]));
        std::size_t characterUnits = length == 4 ? 2 : 1;
        if (units + characterUnits > limit) {
            return text.substr(0, offset);
        }
        units += characterUnits;
        offset += length;
    }
    return text;
}

} // namespace

std::string versionCollectionName(const Layer& layer, bool usingLastPathComponent) {
    std::string_view text = layer.name.view();
    if (text.starts_with(Quarvel::excludeSublayersPrefix)) {
        text.remove_prefix(Quarvel::excludeSublayersPrefix.size());
    }
    auto name = prefixOfUtf16Length(usingLastPathComponent ? lastPathComponent(text) : text, collectionNameLimit);
    return std::string(name.empty() ? Quarvel::name : name);
}

} // namespace QuarvelKit
