/*
 * Converts connected components and their nested values to and from JSON, and builds them from
 * given fields. Decoding goes from the outside in: the component asks for its code and its list of
 * connections, a connection for its metadata, and the metadata for its storybook entry. Encoding
 * takes the same path back. The two ways to get a component differ in strictness, since `make`
 * turns down fields that `decode` accepts. Neither sets the reference to the container, which
 * stays empty until the holder fills it in.
 */
#include "ModelKit/Workspace/ConnectedComponent.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

using Connection = ConnectedComponent::Connection;
using Metadata = Connection::Metadata;

// MARK: Code

ConnectedComponent::Code ConnectedComponent::Code::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    Code code;
    code.snippet = keys.decode<std::string>(CodingKeys::snippet);
    // The text is read as a plain string first, because an alias is not a raw value and needs the
    // lookup. Only the language found is kept, so an alias or an unknown text cannot be written
    // back as it came.
    if (auto language = keys.decodeIfPresent<std::string>(CodingKeys::language)) {
        code.language = Snippet::languageWithRawValueOrAlias(*language);
    }
    return code;
}

void ConnectedComponent::Code::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::snippet, snippet);
    keys.encodeIfPresent(CodingKeys::language, language);
}

// MARK: Storybook

Metadata::Storybook Metadata::Storybook::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto kind = keys.decode<std::string>(CodingKeys::kind);
    auto story = keys.decode<std::string>(CodingKeys::story);
    // Both members are strings, so the order here must follow their declaration: swapped arguments
    // would still compile and exchange kind and story.
    return Storybook{std::move(kind), std::move(story)};
}

void Metadata::Storybook::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::kind, kind);
    keys.encode(CodingKeys::story, story);
}

// MARK: Metadata

Metadata Metadata::decode(const Decoder& decoder) {
    // The storybook entry is required once a metadata object is there; a connection without
    // metadata is handled by its own optional read.
    return Metadata{decoder.container().decode<Storybook>(CodingKeys::storybook)};
}

void Metadata::encode(Encoder& encoder) const {
    encoder.container().encode(CodingKeys::storybook, storybook);
}

// MARK: Connection

Connection Connection::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    auto name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    auto url = keys.decode<platform::Url>(CodingKeys::url);
    auto metadata = keys.decodeIfPresent<Metadata>(CodingKeys::metadata);
    // The arguments follow the order of the fields, where the address comes before the name, and
    // not the order in which the keys are read.
    return Connection{kind, std::move(url), std::move(name), std::move(metadata)};
}

void Connection::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::kind, kind);
    keys.encodeIfPresent(CodingKeys::name, name);
    keys.encode(CodingKeys::url, url);
    keys.encodeIfPresent(CodingKeys::metadata, metadata);
}

// MARK: ConnectedComponent

std::shared_ptr<ConnectedComponent>
ConnectedComponent::make(Fields fields) {
    // One of the two is enough and both together are accepted. Callers must check for null before
    // using the result.
    if (!fields.barrelComponentIdentifier && !fields.pattern) {
        return nullptr;
    }
    std::shared_ptr<ConnectedComponent> connected(new ConnectedComponent());
    // The field in `Fields` is not optional, so the component's identifier is set after this even
    // when the caller gave none, while `decode` leaves it empty for a missing key.
    connected->identifier = std::move(fields.identifier);
    connected->barrelComponentIdentifier = std::move(fields.barrelComponentIdentifier);
    connected->pattern = std::move(fields.pattern);
    connected->name = std::move(fields.name);
    connected->description = std::move(fields.description);
    connected->sourcePath = std::move(fields.sourcePath);
    connected->code = std::move(fields.code);
    connected->connections = std::move(fields.connections);
    return connected;
}

std::shared_ptr<ConnectedComponent> ConnectedComponent::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<ConnectedComponent> connected(new ConnectedComponent());
    connected->identifier = keys.decodeIfPresent<Identifier>(CodingKeys::identifier);
    connected->barrelComponentIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::barrelComponentIdentifier);
    connected->pattern = keys.decodeIfPresent<std::string>(CodingKeys::pattern);
    connected->name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    connected->description = keys.decodeIfPresent<std::string>(CodingKeys::description);
    connected->sourcePath = keys.decodeIfPresent<std::string>(CodingKeys::sourcePath);
    connected->code = keys.decodeIfPresent<Code>(CodingKeys::code);
    // The one required key of the entry. An empty list is valid, and `encode` writes it as an
    // empty array.
    connected->connections = keys.decode<std::vector<Connection>>(CodingKeys::connections);
    return connected;
}

void ConnectedComponent::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    encodeIdentifier(keys, CodingKeys::barrelComponentIdentifier, barrelComponentIdentifier);
    keys.encodeIfPresent(CodingKeys::pattern, pattern);
    keys.encodeIfPresent(CodingKeys::name, name);
    keys.encodeIfPresent(CodingKeys::description, description);
    keys.encodeIfPresent(CodingKeys::sourcePath, sourcePath);
    keys.encodeIfPresent(CodingKeys::code, code);
    keys.encode(CodingKeys::connections, connections);
}

} // namespace ModelKit
