#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Workspace/Variable.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class VariableCollection;

// A group of a collection's variables. A group may name a parent group, but the collection keeps its groups in
// one flat list.
class VariableGroup {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id";
        static constexpr std::string_view name = "name";
        static constexpr std::string_view description = "description";
        static constexpr std::string_view variables = "variables";
        static constexpr std::string_view order = "order";
        static constexpr std::string_view parentIdentifier = "parent";
        static constexpr std::string_view manuallyOrdered = "manuallyOrdered";
    };

    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/VariableGroupPartial.hpp).
    class Partial;

    Identifier identifier;
    std::string name;
    std::optional<std::string> description;
    std::vector<std::shared_ptr<Variable>> variables;
    std::string order;
    std::optional<Identifier> parentIdentifier;
    bool manuallyOrdered = false;
    // Set by the collection that holds the group; never coded.
    std::weak_ptr<VariableCollection> collection;

    static std::shared_ptr<VariableGroup> make(Identifier identifier, std::string name,
                                               std::optional<std::string> description,
                                               std::vector<std::shared_ptr<Variable>> variables, std::string order,
                                               std::optional<Identifier> parentIdentifier, bool manuallyOrdered);
    static std::shared_ptr<VariableGroup> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit
