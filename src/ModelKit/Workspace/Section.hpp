#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class Project;

// A named group of a project's screens, which it names by identifier.
class Section {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", description = "description",
                                          screenIdentifiers = "screens", order = "order",
                                          parentSectionIdentifier = "parent";
    };

    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/SectionPartial.hpp).
    class Partial;

    Identifier identifier;
    std::string name;
    std::optional<std::string> description;
    std::vector<Identifier> screenIdentifiers;
    std::optional<std::string> order;
    std::optional<Identifier> parentSectionIdentifier;
    // Whatever a user of the model assigns; never coded.
    std::optional<std::vector<Identifier>> sectionIdentifiers;
    // Set by the project that holds the section; never coded.
    std::weak_ptr<Project> project;

    static std::shared_ptr<Section> make(Identifier identifier, std::string name,
                                         std::optional<std::string> description,
                                         std::vector<Identifier> screenIdentifiers, std::optional<std::string> order,
                                         std::optional<Identifier> parentSectionIdentifier);
    static std::shared_ptr<Section> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    Section() = default;
};

} // namespace ModelKit
