/*
 * Creates source file records from arguments or JSON and writes them back under the same keys. The
 * record is plain data: the factory checks nothing, and absent optional values stay absent.
 */
#include "ModelKit/Design/SourceFile.hpp"

#include "ModelKit/Extensions/GeometryCoding.hpp"

namespace ModelKit {

// Several parameters share a type, so swapping name with pageName, or pageIdentifier with
// nodeIdentifier, still compiles and puts the values in the wrong fields. Callers must keep the
// order.
std::shared_ptr<SourceFile> SourceFile::make(Identifier identifier, std::optional<std::string> name,
                                             std::optional<Identifier> pageIdentifier,
                                             std::optional<std::string> pageName,
                                             std::optional<Identifier> nodeIdentifier, platform::Point coordinates,
                                             std::optional<Identifier> shareIdentifier) {
    auto sourceFile = std::make_shared<SourceFile>();
    sourceFile->identifier = std::move(identifier);
    sourceFile->name = std::move(name);
    sourceFile->pageIdentifier = std::move(pageIdentifier);
    sourceFile->pageName = std::move(pageName);
    sourceFile->nodeIdentifier = std::move(nodeIdentifier);
    sourceFile->coordinates = coordinates;
    sourceFile->shareIdentifier = std::move(shareIdentifier);
    return sourceFile;
}

std::shared_ptr<SourceFile> SourceFile::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto sourceFile = std::make_shared<SourceFile>();
    // The one identifier that is required; those of page, node and share may be absent.
    sourceFile->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    sourceFile->name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    sourceFile->pageIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::pageIdentifier);
    sourceFile->pageName = keys.decodeIfPresent<std::string>(CodingKeys::pageName);
    sourceFile->nodeIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::nodeIdentifier);
    // Points go through the geometry helpers in both directions, so the JSON layout of a point is
    // settled there and must match between the two.
    sourceFile->coordinates = decodePoint(keys, CodingKeys::coordinates);
    sourceFile->shareIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::shareIdentifier);
    return sourceFile;
}

void SourceFile::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    // Identifiers are written through encodeIdentifier rather than the container's own encode,
    // both the required one and the optional ones. A new identifier field should follow the same
    // route.
    encodeIdentifier(keys, CodingKeys::identifier, identifier);
    keys.encodeIfPresent(CodingKeys::name, name);
    encodeIdentifier(keys, CodingKeys::pageIdentifier, pageIdentifier);
    keys.encodeIfPresent(CodingKeys::pageName, pageName);
    encodeIdentifier(keys, CodingKeys::nodeIdentifier, nodeIdentifier);
    encodePoint(keys, CodingKeys::coordinates, coordinates);
    encodeIdentifier(keys, CodingKeys::shareIdentifier, shareIdentifier);
}

} // namespace ModelKit
