/*
 * Holds one JSON value as a variant, with accessors that return null when another kind is held.
 */
#pragma once

#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace QuarvelKit {

// A free-form JSON value, for JSON whose shape is left open.
class AnyDecodable {
public:
    using Array = std::vector<AnyDecodable>;
    using Object = std::map<std::string, AnyDecodable>;
    using Value = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string,
                               std::shared_ptr<const Array>, std::shared_ptr<const Object>>;

    // Arrays and objects sit behind pointers because the class is still incomplete here; copies
    // share their constant contents. A default value is JSON null.
    Value value;

    bool isNull() const { return std::holds_alternative<std::monostate>(value); }
    const Array* array() const;
    const Object* object() const;

    static AnyDecodable decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
