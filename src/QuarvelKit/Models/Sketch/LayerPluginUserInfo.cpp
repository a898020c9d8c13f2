/*
 * Reads the data that plugins have left on a layer into up to three independent records. Two are
 * found by fixed keys and the third by a key prefix, and a layer may have any mix of them or none.
 * Absent records stay empty, but nothing here catches errors, so one malformed record fails the
 * whole read.
 */
#include "QuarvelKit/Models/Sketch/LayerPluginUserInfo.hpp"

#include "QuarvelKit/Models/Sketch/Rect.hpp"

namespace QuarvelKit {

using platform::json::Decoder;
using platform::json::KeyedDecodingContainer;

namespace {

// Unlike the layer's own flags, a present null is no flag and fails the record.
std::optional<bool> decodeFlagIfPresentOrNull(const KeyedDecodingContainer& keys, std::string_view key) {
    auto value = keys.decoderIfPresent(key);
    if (!value) {
        return std::nullopt;
    }
    return value->decodeFlag();
}

// Gives the first match in the order of allKeys, or nothing. The view does not own its text, so it
// is used at once, while the container is still there.
std::optional<std::string_view> firstTindrelKey(const KeyedDecodingContainer& keys) {
    for (auto key : keys.allKeys()) {
        if (key.starts_with(LayerPluginUserInfo::CodingKeys::tindrelPrefix)) {
            return key;
        }
    }
    return std::nullopt;
}

} // namespace

LayerPluginUserInfo::Tindrel LayerPluginUserInfo::Tindrel::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    Tindrel tindrel;
    tindrel.componentName = keys.decodeIfPresent<std::string>(CodingKeys::componentName);
    tindrel.componentIdentifier = keys.decodeIfPresent<ModelKit::Identifier>(CodingKeys::componentIdentifier);
    tindrel.libraryName = keys.decodeIfPresent<std::string>(CodingKeys::libraryName);
    // The flags stay optional, so an absent flag remains distinct from a stored false.
    tindrel.isEphemeral = decodeFlagIfPresentOrNull(keys, CodingKeys::isEphemeral);
    tindrel.isInteractive = decodeFlagIfPresentOrNull(keys, CodingKeys::isInteractive);
    tindrel.exportIdentifier = keys.decodeIfPresent<std::string>(CodingKeys::exportIdentifier);
    tindrel.generatedIdentifier = keys.decodeIfPresent<std::string>(CodingKeys::generatedIdentifier);
    return tindrel;
}

LayerPluginUserInfo::Anima LayerPluginUserInfo::Anima::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decodeIfPresent<std::string>(CodingKeys::detachedSymbolIdentifier)};
}

LayerPluginUserInfo::SketchDetach::SymbolInstance
LayerPluginUserInfo::SketchDetach::SymbolInstance::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    SymbolInstance instance;
    // Identifier and frame are both required: an instance with only one of them fails, and the
    // records around it fail too.
    instance.identifier = keys.decode<std::string>(CodingKeys::identifier);
    // The frame is decoded in its Sketch form first, and rect() turns that into the value kept.
    instance.frame = keys.decode<Rect>(CodingKeys::frame).rect();
    return instance;
}

LayerPluginUserInfo::SketchDetach::Symbol LayerPluginUserInfo::SketchDetach::Symbol::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // Both members are optional here, unlike those of the instance. They are filled by position,
    // so the reads must follow the order in which the fields are declared.
    return {keys.decodeIfPresent<std::string>(CodingKeys::identifier),
            keys.decodeIfPresent<std::string>(CodingKeys::symbolIdentifier)};
}

LayerPluginUserInfo::SketchDetach LayerPluginUserInfo::SketchDetach::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decodeIfPresent<SymbolInstance>(CodingKeys::symbolInstance),
            keys.decodeIfPresent<Symbol>(CodingKeys::symbol)};
}

LayerPluginUserInfo LayerPluginUserInfo::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    LayerPluginUserInfo info;
    // Only the first prefixed key is tried: if it yields no record, later ones are not looked at.
    if (auto tindrelKey = firstTindrelKey(keys)) {
        info.tindrel = keys.decodeIfPresent<Tindrel>(*tindrelKey);
    }
    info.anima = keys.decodeIfPresent<Anima>(CodingKeys::anima);
    info.sketchDetach = keys.decodeIfPresent<SketchDetach>(CodingKeys::sketchDetach);
    return info;
}

} // namespace QuarvelKit
