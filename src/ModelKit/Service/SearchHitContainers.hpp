#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The objects a search hit lies in, as the service summarises them inside hit documents. Decoded only; their
// model names are ModelKit::SearchResult::Item::ContainerProject and so on.
namespace ModelKit::SearchHit {

// The parent of a section; it names no parent of its own.
struct ParentSection {
    struct CodingKeys {
        static constexpr std::string_view identifier = "id", name = "name";
    };

    Identifier identifier;
    std::string name;

    static ParentSection decode(const platform::json::Decoder& decoder);
};

struct ContainerSection {
    struct CodingKeys {
        static constexpr std::string_view identifier = "id", name = "name", parentSection = "parent";
    };

    Identifier identifier;
    std::string name;
    std::optional<ParentSection> parentSection;

    static ContainerSection decode(const platform::json::Decoder& decoder);
};

struct ContainerProject {
    struct CodingKeys {
        static constexpr std::string_view identifier = "id", name = "name", section = "section";
    };

    Identifier identifier;
    std::string name;
    std::optional<ContainerSection> section;

    static ContainerProject decode(const platform::json::Decoder& decoder);
};

struct ContainerScreen {
    using CodingKeys = ContainerProject::CodingKeys;

    Identifier identifier;
    std::string name;
    std::optional<ContainerSection> section;

    static ContainerScreen decode(const platform::json::Decoder& decoder);
};

struct ContainerStyleguide {
    using CodingKeys = ParentSection::CodingKeys;

    Identifier identifier;
    std::string name;

    static ContainerStyleguide decode(const platform::json::Decoder& decoder);
};

struct ContainerFlow {
    using CodingKeys = ParentSection::CodingKeys;

    Identifier identifier;
    std::string name;

    static ContainerFlow decode(const platform::json::Decoder& decoder);
};

// The dot a commented hit belongs to. Copies share the one colour object.
struct ContainerDot {
    struct CodingKeys {
        static constexpr std::string_view identifier = "id", color = "color";
    };

    Identifier identifier;
    std::shared_ptr<ModelKit::Color> color;

    static ContainerDot decode(const platform::json::Decoder& decoder);
};

} // namespace ModelKit::SearchHit
