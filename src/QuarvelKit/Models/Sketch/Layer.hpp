#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/SharedText.hpp"
#include "QuarvelKit/Models/Sketch/ArtboardProperties.hpp"
#include "QuarvelKit/Models/Sketch/Connection.hpp"
#include "QuarvelKit/Models/Sketch/ExportFormat.hpp"
#include "QuarvelKit/Models/Sketch/LayerGroupLayout.hpp"
#include "QuarvelKit/Models/Sketch/LayerPath.hpp"
#include "QuarvelKit/Models/Sketch/LayerPluginUserInfo.hpp"
#include "QuarvelKit/Models/Sketch/Layout.hpp"
#include "QuarvelKit/Models/Sketch/ResizeConstraint.hpp"
#include "QuarvelKit/Models/Sketch/Style.hpp"
#include "QuarvelKit/Models/Sketch/TextStyle.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace QuarvelKit {

// One layer of a Sketch page, read from its JSON object. It is decoded once and never changed; the converter makes
// adjusted copies, which share their child layers with the original.
struct Layer {
    using Path = LayerPath;
    using GroupLayout = LayerGroupLayout;
    using PluginUserInfo = LayerPluginUserInfo;

    // Whether a child of a flex layout keeps out of it.
    struct FlexItem {
        bool ignoresLayout = false;

        struct CodingKeys {
            static constexpr std::string_view ignoresLayout = "ignoreLayout";
        };

        static FlexItem decode(const platform::json::Decoder& decoder);
        bool operator==(const FlexItem&) const = default;
    };

    // One point of a vector shape; only its corner radius is read.
    struct Vertex {
        double cornerRadius = 0;

        struct CodingKeys {
            static constexpr std::string_view cornerRadius = "cornerRadius";
        };

        static Vertex decode(const platform::json::Decoder& decoder);
        bool operator==(const Vertex&) const = default;
    };

    // How a layer sizes itself along one axis: fill and relative both stretch.
    enum class SizingMode { fixed, fit, fill, relative };

    // The edges of its parent that a layer is pinned to along one axis. Every stored bit is kept.
    struct SizingPins {
        // The left or top edge.
        static constexpr std::int64_t minEdge = 1;
        // The right or bottom edge.
        static constexpr std::int64_t maxEdge = 4;

        std::int64_t rawValue = 0;

        bool contains(std::int64_t bits) const { return (rawValue & bits) == bits; }
        bool operator==(const SizingPins&) const = default;
    };

    // What the layer's "_class" makes of it, with the values that only that kind of layer has.
    struct Kind {
        // "auto" is a keyword, hence the underscore.
        enum class TextBehavior { auto_, widthFixed, fixed };
        enum class GroupBehavior { group, frame, graphic };

        struct Shape {
            Path path;
            // The class text itself: "rectangle", "oval", "star", "polygon", "triangle" or "shapePath".
            std::string shapeValue;
        };
        struct ShapeGroup {
            std::vector<Path> paths;
        };
        struct Text {
            std::string content;
            TextBehavior behavior = TextBehavior::auto_;
            std::vector<TextStyle> textStyles;
        };
        struct Slice {
            bool exportsGroupOnly = false;
        };
        // The properties of symbol masters and artboards, and the grid of a group, are shared and held apart: few
        // layers have them, and they are large beside the other kinds. Properties are never null.
        struct Symbol {
            std::string identifier;
            std::shared_ptr<const ArtboardProperties> properties = ArtboardProperties::none();
            bool shouldClipContents = false;
            bool isFrameBased = false;
        };
        struct Group {
            std::vector<std::shared_ptr<const Layer>> layers;
            GroupBehavior behavior = GroupBehavior::group;
            // Empty also when the grid cannot be read: a broken grid must not cost the group its layers.
            std::shared_ptr<const Layout> layout{};
            bool exportsBackgroundColor = false;
            bool shouldClipContents = false;
            double horizontalOffset = 0;
        };
        struct Artboard {
            std::shared_ptr<const ArtboardProperties> properties = ArtboardProperties::none();
        };
        struct Bitmap {};
        struct Hotspot {};

        std::variant<Shape, ShapeGroup, Text, Slice, Symbol, Group, Artboard, Bitmap, Hotspot> value;

        template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

        struct CodingKeys {
            static constexpr std::string_view layerClass = "_class", layers = "layers", layout = "layout",
                                              textBehavior = "textBehaviour", attributedString = "attributedString",
                                              exportOptions = "exportOptions", symbolIdentifier = "symbolID",
                                              groupBehavior = "groupBehavior",
                                              exportsBackgroundColor = "includeBackgroundColorInExport",
                                              clippingBehavior = "clippingBehavior",
                                              horizontalRulerData = "horizontalRulerData";
        };
        struct AttributedStringCodingKeys {
            static constexpr std::string_view string = "string", attributes = "attributes",
                                              archivedAttributedString = "archivedAttributedString";
        };
        struct ArchivedAttributedStringCodingKeys {
            static constexpr std::string_view archive = "_archive";
        };
        struct ExportOptionsCodingKeys {
            static constexpr std::string_view layerOptions = "layerOptions";
        };
        struct HorizontalRulerDataCodingKeys {
            static constexpr std::string_view base = "base";
        };

        // Reads the kind from the layer object itself. A symbol instance fails, since the reader expects
        // documents whose instances were detached beforehand, and so does a class it does not know.
        static Kind decode(const platform::json::Decoder& decoder);
    };

    ModelKit::Identifier identifier;
    // Shared by the adjusted copies of the layer and by the design layers made from it, and a symbol master's by the
    // groups detached from it, which take it as theirs.
    platform::SharedText name;
    platform::Rect frame;
    // Empty when the kind could not be read; the layer is kept all the same.
    std::optional<Kind> kind;
    std::vector<ExportFormat> exportFormats;
    bool isVisible = true;
    bool isFlippedHorizontal = false;
    bool isFlippedVertical = false;
    double rotation = 0;
    // The layer is a clipping mask.
    bool masks = false;
    // The layer ends the mask chain.
    bool breaksMask = false;
    std::optional<ResizeConstraint> resizeConstraint;
    // The prototype link.
    std::optional<Connection> connection;
    std::optional<std::string> sharedStyleIdentifier;
    std::optional<Style> style;
    // Shared and held apart: few layers carry plugin data, and it is large beside the rest of a layer.
    std::shared_ptr<const PluginUserInfo> pluginUserInfo;
    std::optional<std::vector<Vertex>> points;
    std::optional<GroupLayout> groupLayout;
    std::optional<FlexItem> flexItem;
    double topPadding = 0;
    double rightPadding = 0;
    double bottomPadding = 0;
    double leftPadding = 0;
    std::optional<SizingMode> horizontalSizingMode;
    std::optional<SizingMode> verticalSizingMode;
    std::optional<SizingPins> horizontalPins;
    std::optional<SizingPins> verticalPins;

    struct CodingKeys {
        static constexpr std::string_view identifier = "do_objectID", name = "name", frame = "frame",
                                          exportOptions = "exportOptions", isVisible = "isVisible",
                                          isFlippedHorizontal = "isFlippedHorizontal",
                                          isFlippedVertical = "isFlippedVertical", rotation = "rotation",
                                          masks = "hasClippingMask", breaksMask = "shouldBreakMaskChain",
                                          resizeConstraint = "resizingConstraint", connection = "flow",
                                          sharedStyleIdentifier = "sharedStyleID", style = "style",
                                          pluginUserInfo = "userInfo", points = "points", groupLayout = "groupLayout",
                                          flexItem = "flexItem", topPadding = "topPadding",
                                          rightPadding = "rightPadding", bottomPadding = "bottomPadding",
                                          leftPadding = "leftPadding", horizontalSizingMode = "horizontalSizing",
                                          verticalSizingMode = "verticalSizing", horizontalPins = "horizontalPins",
                                          verticalPins = "verticalPins";
    };
    struct ExportOptionsCodingKeys {
        static constexpr std::string_view exportFormats = "exportFormats", sizes = "sizes";
    };

    static Layer decode(const platform::json::Decoder& decoder);
    // The same read, into a shared layer.
    static std::shared_ptr<const Layer> decodeShared(const platform::json::Decoder& decoder);
    // Reads the layer and its kind as decode does, failing where decode fails, but leaves the sublayers of groups,
    // shape groups, artboards and symbol masters unread (their list must still be an array): for layers of which
    // only the layer itself is used.
    static Layer decodeWithoutSublayers(const platform::json::Decoder& decoder);

    // Whether the Tindrel plugin marks the layer as ephemeral: the converter leaves it out.
    bool isEphemeral() const;
    // Whether the layer's own style paints anything: a visible fill or border, or a shadow that shows.
    bool isPerceivable() const;
    // Whether the layer shows bitmap content: it is a visible bitmap, or a visible layer with an image or noise fill.
    bool hasBitmap() const;
    // The child layers of a group, artboard or symbol master; nothing for other kinds.
    const std::vector<std::shared_ptr<const Layer>>* sublayers() const;
};

} // namespace QuarvelKit

// Child layers are shared, so that an adjusted copy of a layer copies one node and not its subtree.
template <> struct platform::json::Coding<std::shared_ptr<const QuarvelKit::Layer>> {
    static std::shared_ptr<const QuarvelKit::Layer> decode(const Decoder& decoder) {
        return QuarvelKit::Layer::decodeShared(decoder);
    }
};

template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::Layer::SizingMode> =
    platform::json::integerRawValues<QuarvelKit::Layer::SizingMode>({
        {QuarvelKit::Layer::SizingMode::fixed, 0},
        {QuarvelKit::Layer::SizingMode::fit, 1},
        {QuarvelKit::Layer::SizingMode::fill, 2},
        {QuarvelKit::Layer::SizingMode::relative, 3},
    });

template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::Layer::Kind::TextBehavior> =
    platform::json::integerRawValues<QuarvelKit::Layer::Kind::TextBehavior>({
        {QuarvelKit::Layer::Kind::TextBehavior::auto_, 0},
        {QuarvelKit::Layer::Kind::TextBehavior::widthFixed, 1},
        {QuarvelKit::Layer::Kind::TextBehavior::fixed, 2},
    });

template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::Layer::Kind::GroupBehavior> =
    platform::json::integerRawValues<QuarvelKit::Layer::Kind::GroupBehavior>({
        {QuarvelKit::Layer::Kind::GroupBehavior::group, 0},
        {QuarvelKit::Layer::Kind::GroupBehavior::frame, 1},
        {QuarvelKit::Layer::Kind::GroupBehavior::graphic, 2},
    });
