// Compiled by two tests of tests/CMakeLists.txt rather than built into a suite: reading KEY through a key set's found
// members compiles only when the set holds KEY.

#include "Platform/Json/Coding.hpp"

#include <string_view>

namespace {

struct CodingKeys {
    static constexpr std::string_view red = "red", green = "green", blue = "blue";
};

constexpr platform::json::KeySet colorKeys{CodingKeys::red, CodingKeys::green};

} // namespace

double readColorComponent(const platform::json::Decoder& decoder) {
    return decoder.container().members<colorKeys>().decode<double>(CodingKeys::KEY);
}
