/*
 * Collects the keyed archives embedded in a JSON file as text. The file is parsed and its tree
 * walked depth first, with each object handing its name and text layer identifier down to whatever
 * lies below it.
 */
#include "Platform/Support/ArchiveTexts.hpp"

#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

namespace PlatformTests {

namespace {

// What the archives found below an object inherit from the objects around it.
struct Owner {
    // Empty until an object on the way down supplies a value.
    std::string name;
    std::string textLayerIdentifier;
};

void collectArchiveTexts(const platform::json::Decoder& decoder, std::string_view key, const Owner& owner,
                         std::vector<ArchiveText>& found) {
    using platform::json::ValueKind;
    if (decoder.kind() == ValueKind::array) {
        auto elements = decoder.unkeyedContainer();
        while (!elements.isAtEnd()) {
            collectArchiveTexts(elements.currentDecoder(), key, owner, found);
            // Reading the current element does not move on, so the loop needs this step to end.
            elements.skip();
        }
        return;
    }
    if (decoder.kind() != ValueKind::object) {
        return;
    }
    auto members = decoder.container();
    // A copy, so that what this object sets reaches its descendants but not its siblings.
    Owner inner = owner;
    inner.name = members.decodeLeniently<std::string>("name").value_or(owner.name);
    if (members.decodeLeniently<std::string>("_class") == std::optional<std::string>("text")) {
        inner.textLayerIdentifier = members.decodeLeniently<std::string>("do_objectID").value_or("");
    }
    for (auto member : members.allKeys()) {
        auto value = members.decoder(member);
        if (member == "_archive" && value.kind() == ValueKind::string) {
            // The key recorded is the one under which this object sits, not "_archive" itself. An
            // "_archive" that is not a string is walked like other members.
            found.push_back({std::string(key), value.decodeString(), inner.name, inner.textLayerIdentifier});
        } else {
            collectArchiveTexts(value, member, inner, found);
        }
    }
}

} // namespace

std::vector<ArchiveText> archiveTexts(const std::filesystem::path& jsonFile) {
    platform::json::Reader reader;
    platform::json::CodingContext context;
    std::vector<ArchiveText> found;
    collectArchiveTexts(reader.parseFile(jsonFile, context), "", Owner{}, found);
    return found;
}

} // namespace PlatformTests
