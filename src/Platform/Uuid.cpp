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

} // namespace platform
