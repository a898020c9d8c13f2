/*
 * Declares a plain record that links a snapshot to its place in a design document, together with
 * its JSON keys. Fields are public and unchecked, and the factory and decoder each return a new
 * shared object.
 */
#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// Where a snapshot came from in the design file: document, file name, page, position and share.
class SourceFile {
public:
    // Decoding and encoding both use these names, so changing a string changes the format in both
    // directions. The strings shorten some field names: pageIdentifier is stored as "pageId".
    struct CodingKeys {
        static constexpr std::string_view identifier = "id";
        static constexpr std::string_view name = "name";
        static constexpr std::string_view pageIdentifier = "pageId";
        static constexpr std::string_view pageName = "pageName";
        static constexpr std::string_view nodeIdentifier = "nodeId";
        static constexpr std::string_view coordinates = "coordinates";
        static constexpr std::string_view shareIdentifier = "shareId";
    };

    Identifier identifier;
    std::optional<std::string> name;
    std::optional<Identifier> pageIdentifier;
    std::optional<std::string> pageName;
    std::optional<Identifier> nodeIdentifier;
    // Not optional, unlike its neighbours, so encode writes a position for each record.
    platform::Point coordinates;
    std::optional<Identifier> shareIdentifier;

    static std::shared_ptr<SourceFile> make(Identifier identifier, std::optional<std::string> name,
                                            std::optional<Identifier> pageIdentifier,
                                            std::optional<std::string> pageName,
                                            std::optional<Identifier> nodeIdentifier, platform::Point coordinates,
                                            std::optional<Identifier> shareIdentifier);
    // "id" is the document's own identifier, read in every form.
    static std::shared_ptr<SourceFile> decode(const platform::json::Decoder& decoder);
    // Writes back the same seven keys that decode reads, leaving the handling of identifiers and
    // points to shared helpers.
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit
