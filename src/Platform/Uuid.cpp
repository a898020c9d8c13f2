#include "Platform/Uuid.hpp"

#include <uuid/uuid.h>

namespace platform {

std::string makeUuidString() {
    uuid_t uuid;
    uuid_generate_random(uuid);
    char text[37];
    uuid_unparse_upper(uuid, text);
    return text;
}

bool isUuidString(std::string_view text) {
    constexpr std::size_t length = 36;
    if (text.size() != length) {
        return false;
    }
    std::string terminated(text);
    uuid_t uuid;
    return uuid_parse(terminated.c_str(), uuid) == 0;
}

} // namespace platform
