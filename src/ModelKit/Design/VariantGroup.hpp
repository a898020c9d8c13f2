#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// Screens that are variants of one another, each member named by its variant name. Read from the service only;
// the model never writes one.
class VariantGroup {
public:
    // One member of the group, naming a screen by identifier.
    class Screen {
    public:
        struct CodingKeys {
            static constexpr std::string_view identifier = "id", variantName = "variantName";
        };
        struct RequestProperties {
            std::optional<std::string> identifier;
            std::int64_t index = 0;
        };
        // A sparse, decode-only copy of some of the fields (ModelKit/Partial/VariantGroupPartial.hpp).
        class Partial;

        Identifier identifier;
        std::string variantName;
        // Never coded.
        std::optional<RequestProperties> requestProperties;

        static std::shared_ptr<Screen> make(Identifier identifier, std::string variantName);
        // Members keep their identifier in the import form too.
        static std::shared_ptr<Screen> decode(const platform::json::Decoder& decoder);

    private:
        Screen() = default;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", screens = "screens";
    };
    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/VariantGroupPartial.hpp).
    class Partial;

    Identifier identifier;
    std::string name;
    std::vector<std::shared_ptr<Screen>> screens;

    static std::shared_ptr<VariantGroup> make(Identifier identifier, std::string name,
                                              std::vector<std::shared_ptr<Screen>> screens);
    static std::shared_ptr<VariantGroup> decode(const platform::json::Decoder& decoder);

private:
    VariantGroup() = default;
};

} // namespace ModelKit
