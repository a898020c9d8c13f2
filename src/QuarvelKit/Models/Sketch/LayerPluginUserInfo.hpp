#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace QuarvelKit {

// The records that plugins keep in a layer's "userInfo", known as Layer::PluginUserInfo: those of the Tindrel
// plugin, of the Anima plugin and of Sketch's own detaching of symbol instances. Other plugins' records are
// never looked at.
struct LayerPluginUserInfo {
    // Component data that the Tindrel plugin stores on a layer.
    struct Tindrel {
        std::optional<std::string> componentName;
        std::optional<ModelKit::Identifier> componentIdentifier;
        std::optional<std::string> libraryName;
        std::optional<bool> isEphemeral;
        std::optional<bool> isInteractive;
        // The identifier of the artboard in the copy of the document that the plugin prepared.
        std::optional<std::string> exportIdentifier;
        std::optional<std::string> generatedIdentifier;

        struct CodingKeys {
            static constexpr std::string_view componentName = "componentName",
                                              componentIdentifier = "componentIdentifier", libraryName = "libraryName",
                                              isEphemeral = "isEphemeral", isInteractive = "isInteractive",
                                              exportIdentifier = "exportIdentifier",
                                              generatedIdentifier = "generatedIdentifier";
        };

        static Tindrel decode(const platform::json::Decoder& decoder);
        bool operator==(const Tindrel&) const = default;
    };

    // The symbol master that a layer detached by the Anima plugin came from.
    struct Anima {
        std::optional<std::string> detachedSymbolIdentifier;

        struct CodingKeys {
            static constexpr std::string_view detachedSymbolIdentifier = "animaDetachedSymbolMasterID";
        };

        static Anima decode(const platform::json::Decoder& decoder);
        bool operator==(const Anima&) const = default;
    };

    // The symbol instance that Sketch detached the layer from, and the symbol master behind it.
    struct SketchDetach {
        struct SymbolInstance {
            // Both are always set once decoded: the record requires both members.
            std::optional<std::string> identifier;
            std::optional<platform::Rect> frame;

            struct CodingKeys {
                static constexpr std::string_view identifier = "do_objectID", frame = "frame";
            };

            static SymbolInstance decode(const platform::json::Decoder& decoder);
            bool operator==(const SymbolInstance&) const = default;
        };

        struct Symbol {
            std::optional<std::string> identifier;
            std::optional<std::string> symbolIdentifier;

            struct CodingKeys {
                static constexpr std::string_view identifier = "do_objectID", symbolIdentifier = "symbolID";
            };

            static Symbol decode(const platform::json::Decoder& decoder);
            bool operator==(const Symbol&) const = default;
        };

        std::optional<SymbolInstance> symbolInstance;
        std::optional<Symbol> symbol;

        struct CodingKeys {
            static constexpr std::string_view symbolInstance = "symbolInstance", symbol = "symbolMaster";
        };

        static SketchDetach decode(const platform::json::Decoder& decoder);
        bool operator==(const SketchDetach&) const = default;
    };

    std::optional<Tindrel> tindrel;
    std::optional<Anima> anima;
    std::optional<SketchDetach> sketchDetach;

    struct CodingKeys {
        // The Tindrel plugin's member is any whose name begins with this prefix.
        static constexpr std::string_view tindrelPrefix = QUARVEL_REVERSE_DNS_PREFIX ".sketchPlugin.Tindrel";
        static constexpr std::string_view anima = "com.animaapp.stc-sketch-plugin", sketchDetach = "com.sketch.detach";
    };

    static LayerPluginUserInfo decode(const platform::json::Decoder& decoder);
    bool operator==(const LayerPluginUserInfo&) const = default;
};

} // namespace QuarvelKit
