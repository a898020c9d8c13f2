#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "ModelKit/Workspace/VariableGroup.hpp"
#include "ModelKit/Workspace/VariableMode.hpp"
#include "Platform/Json/Coding.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class Barrel;

// The modes in which a set of variables take values, and those variables in groups. Once built, every value of
// its variables holds one of the collection's own mode objects or none, and every group points back to it.
class VariableCollection : public std::enable_shared_from_this<VariableCollection> {
public:
    // The library a remote collection comes from; it only comes into being by decoding.
    class Library {
    public:
        struct CodingKeys {
            static constexpr std::string_view name = "name";
        };

        std::string name;

        static std::shared_ptr<Library> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id";
        static constexpr std::string_view name = "name";
        static constexpr std::string_view description = "description";
        static constexpr std::string_view modes = "modes";
        static constexpr std::string_view groups = "groups";
        static constexpr std::string_view sourceIdentifier = "sourceId";
        static constexpr std::string_view isRemote = "remote";
        static constexpr std::string_view order = "order";
        static constexpr std::string_view library = "library";
    };

    using Modes = std::vector<std::shared_ptr<VariableMode>>;
    using Groups = std::vector<std::shared_ptr<VariableGroup>>;

    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/VariableCollectionPartial.hpp).
    class Partial;

    Identifier identifier;
    std::string name;
    std::optional<std::string> description;
    // Assigning the modes re-points no value.
    Modes modes;
    std::optional<Identifier> sourceIdentifier;
    bool isRemote = false;
    std::string order;
    std::shared_ptr<Library> library;
    // Set by the container that holds the collection; never coded.
    std::weak_ptr<Barrel> barrel;

    // Links the groups and points every value of their variables at this collection's own mode.
    struct Fields {
        Identifier identifier{};
        std::string name{};
        std::optional<std::string> description{};
        Modes modes{};
        Groups groups{};
        std::optional<Identifier> sourceIdentifier{};
        bool isRemote{};
        std::string order{};
        std::shared_ptr<Library> library{};
    };

    static std::shared_ptr<VariableCollection> make(Fields fields);
    // Links as make does.
    static std::shared_ptr<VariableCollection> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

    const Groups& groups() const { return groups_.get(); }
    // Every group of the new list points back to this collection; groups that leave keep their reference. The
    // values' modes are left as they are.
    void setGroups(Groups groups);
    void modifyGroups(const std::function<void(Groups&)>& change);

private:
    VariableCollection() = default;
    VariableCollection(const VariableCollection&) = delete;
    VariableCollection& operator=(const VariableCollection&) = delete;
    void pointValuesAtOwnModes();

    ChildList<Groups, BackReference<&VariableGroup::collection>, "VariableCollection.groups"> groups_;
};

} // namespace ModelKit
