#pragma once

#include "ModelKit/Design/BlendMode.hpp"
#include "ModelKit/Design/Blur.hpp"
#include "ModelKit/Design/Border.hpp"
#include "ModelKit/Design/ComponentProperty.hpp"
#include "ModelKit/Design/ComponentSource.hpp"
#include "ModelKit/Design/Fill.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/LayerConstraints.hpp"
#include "ModelKit/Design/Layout.hpp"
#include "ModelKit/Design/RangedTextStyle.hpp"
#include "ModelKit/Design/Shadow.hpp"
#include "ModelKit/Design/VariableReference.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "ModelKit/Extensions/FactoryOnly.hpp"
#include "ModelKit/Extensions/TreeReference.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/SharedText.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ModelKit {

class Snapshot;

// One node of a snapshot's layer tree: a text, a group or a shape. A group owns its child layers; each child
// keeps weak references back to its group and to the snapshot.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    using Constraints = LayerConstraints;

    enum class ShapeType { rectangle, ellipse };
    // Where a group stands relative to its children in the flattened layer list.
    enum class InteractionLevel { top, bottom };

    struct CornerRadii {
        struct CodingKeys {
            static constexpr std::string_view topLeft = "topLeft";
            static constexpr std::string_view topRight = "topRight";
            static constexpr std::string_view bottomRight = "bottomRight";
            static constexpr std::string_view bottomLeft = "bottomLeft";
        };

        double topLeft = 0;
        double topRight = 0;
        double bottomRight = 0;
        double bottomLeft = 0;

        static CornerRadii decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    struct Kind {
        // The "type" text that tells the cases apart.
        enum class Key { shape, text, group };

        struct Text {
            std::string content;
            std::vector<std::shared_ptr<RangedTextStyle>> rangedTextStyles;
        };
        // A group of child layers; when it stands for a component instance, the component's identity.
        struct Group {
            std::vector<std::shared_ptr<Layer>> layers;
            std::optional<Identifier> componentIdentifier;
            std::optional<std::string> componentName;
            std::optional<ComponentSource> componentSource;
            std::optional<std::vector<std::shared_ptr<ComponentProperty>>> componentProperties;
            std::optional<InteractionLevel> interactionLevel;

            // The flattened tree lists a group before its layers when it is at the bottom, after them when it is at
            // the top, and not at all without an interaction level: calls `listed` where the group stands in the draw
            // order and `layersInOrder` where its layers do.
            template <class Listed, class LayersInOrder>
            void inDrawOrder(Listed&& listed, LayersInOrder&& layersInOrder) const {
                if (interactionLevel == InteractionLevel::bottom) {
                    listed();
                }
                layersInOrder();
                if (interactionLevel == InteractionLevel::top) {
                    listed();
                }
            }
        };
        struct Shape {};

        std::variant<Shape, Text, Group> value;

        Kind(Shape shape) : value(shape) {}
        Kind(Text text) : value(std::move(text)) {}
        Kind(Group group) : value(std::move(group)) {}

        Key key() const { return static_cast<Key>(value.index()); }
        const Text* asText() const { return std::get_if<Text>(&value); }
        const Group* asGroup() const { return std::get_if<Group>(&value); }
        Group* asGroup() { return std::get_if<Group>(&value); }
    };

    // What the flattened walk finds: the layers in draw order and the components met on the way.
    struct FlattenedTree {
        std::vector<std::shared_ptr<Layer>> flattenedLayers;
        std::set<Identifier> componentIdentifiers;
        std::set<std::string> componentNames;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id";
        static constexpr std::string_view name = "name";
        static constexpr std::string_view sourceIdentifier = "sourceId";
        static constexpr std::string_view kind = "type";
        static constexpr std::string_view shapeType = "shapeType";
        static constexpr std::string_view frame = "rect";
        static constexpr std::string_view renderFrame = "renderRect";
        static constexpr std::string_view rotation = "rotation";
        static constexpr std::string_view cornerRadius = "borderRadius";
        static constexpr std::string_view cornerRadii = "cornerRadius";
        static constexpr std::string_view opacity = "opacity";
        static constexpr std::string_view blendMode = "blendMode";
        static constexpr std::string_view blur = "blur";
        static constexpr std::string_view content = "content";
        static constexpr std::string_view isExportable = "exportable";
        static constexpr std::string_view componentIdentifier = "componentId";
        static constexpr std::string_view componentName = "componentName";
        static constexpr std::string_view componentProperties = "componentProperties";
        static constexpr std::string_view fromLibrary = "fromLibrary";
        static constexpr std::string_view libraryName = "libraryName";
        static constexpr std::string_view interactionLevel = "interactionLevel";
        static constexpr std::string_view layers = "layers";
        static constexpr std::string_view fills = "fills";
        static constexpr std::string_view borders = "borders";
        static constexpr std::string_view shadows = "shadows";
        static constexpr std::string_view rangedTextStyles = "textStyles";
        static constexpr std::string_view styleName = "styleName";
        static constexpr std::string_view styleSourceIdentifier = "styleSourceId";
        static constexpr std::string_view textStyleName = "textStyleName";
        static constexpr std::string_view textStyleSourceIdentifier = "textStyleSourceId";
        static constexpr std::string_view layout = "layout";
        static constexpr std::string_view layoutAlignment = "layoutAlignment";
        static constexpr std::string_view layoutGrow = "layoutGrow";
        static constexpr std::string_view constraints = "constraints";
        static constexpr std::string_view variableReferences = "variableReferences";
        static constexpr std::string_view exportsBitmap = "exportsBitmap";
        static constexpr std::string_view sketchExportIdentifier = "sketchExportIdentifier";
    };

    Identifier identifier;
    // Shared with the Sketch layer it was converted from where it is that layer's name as it stands.
    platform::SharedText name;
    Identifier sourceIdentifier;
    // Meaningful, and coded, for shapes only.
    std::optional<ShapeType> shapeType;
    // In the coordinate space of the parent layer, or of the snapshot for a top-level layer.
    platform::Rect frame;
    std::optional<platform::Rect> renderFrame;
    std::optional<double> rotation;
    double cornerRadius = 0;
    std::optional<CornerRadii> cornerRadii;
    double opacity = 1;
    std::optional<BlendMode> blendMode;
    std::shared_ptr<Blur> blur;
    bool isExportable = false;
    // Coded in the import form only. Kept beside `isExportable`, with which it shares a word.
    bool exportsBitmap = false;
    std::optional<std::vector<std::shared_ptr<Fill>>> fills;
    std::optional<std::vector<std::shared_ptr<Border>>> borders;
    std::optional<std::vector<std::shared_ptr<Shadow>>> shadows;
    // Shared with the document's style of that name, and with every other layer of the style.
    std::optional<platform::SharedText> styleName;
    std::optional<Identifier> styleSourceIdentifier;
    std::optional<platform::SharedText> textStyleName;
    std::optional<Identifier> textStyleSourceIdentifier;
    std::shared_ptr<Layout> layout;
    std::optional<Layout::Alignment> layoutAlignment;
    std::optional<std::int64_t> layoutGrow;
    std::shared_ptr<Constraints> constraints;
    std::optional<std::vector<std::shared_ptr<VariableReference>>> variableReferences;
    // The group layer that holds this layer; storing it does nothing else.
    std::weak_ptr<Layer> parent;
    // The identifier under which the exported image files of this layer are named; coded in the import form only.
    std::optional<Identifier> sketchExportIdentifier;
    // The Sketch layer this layer was converted from, attached by the converter and never coded. Type-erased so
    // that the model does not depend on the document reader; the converter casts it back to its own layer type.
    std::shared_ptr<const void> sketchLayer;

    // What the factory takes, by name; a field that may be absent is absent unless given.
    struct Fields {
        Identifier identifier{};
        platform::SharedText name{};
        Identifier sourceIdentifier{};
        std::optional<Kind> kind{};
        std::optional<ShapeType> shapeType{};
        platform::Rect frame{};
        std::optional<platform::Rect> renderFrame{};
        std::optional<double> rotation{};
        double cornerRadius = 0;
        std::optional<CornerRadii> cornerRadii{};
        double opacity = 1;
        std::optional<BlendMode> blendMode{};
        std::shared_ptr<Blur> blur{};
        bool isExportable = false;
        std::optional<std::vector<std::shared_ptr<Fill>>> fills{};
        std::optional<std::vector<std::shared_ptr<Border>>> borders{};
        std::optional<std::vector<std::shared_ptr<Shadow>>> shadows{};
        std::optional<platform::SharedText> styleName{};
        std::optional<Identifier> styleSourceIdentifier{};
        std::optional<platform::SharedText> textStyleName{};
        std::optional<Identifier> textStyleSourceIdentifier{};
        std::shared_ptr<Layout> layout{};
        std::optional<Layout::Alignment> layoutAlignment{};
        std::optional<std::int64_t> layoutGrow{};
        std::shared_ptr<Constraints> constraints{};
        std::optional<std::vector<std::shared_ptr<VariableReference>>> variableReferences{};
    };

    explicit Layer(const ConstructionKey<Layer>&) {}
    // Takes every field but the kind, which links its children to the layer once the layer is shared.
    Layer(const ConstructionKey<Layer>&, Fields&& fields);
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // A group's direct children point back to the new layer; no snapshot is linked.
    static std::shared_ptr<Layer> make(Fields fields);
    // In the import form the layer gets a fresh local identifier and reads the import-only keys. A group's direct
    // children point back to the new layer; no snapshot is linked.
    static std::shared_ptr<Layer> decode(const platform::json::Decoder& decoder);
    // Never writes "_id"; the import-only keys are written in the import form only.
    void encode(platform::json::Encoder& encoder) const;

    const std::optional<Kind>& kind() const { return kind_.get(); }
    // The kind's group, none for a layer that is no group.
    const Kind::Group* groupKind() const;
    // A group's children point back to this layer and share its snapshot, down to the leaves.
    void setKind(std::optional<Kind> kind);
    void modifyKind(const std::function<void(std::optional<Kind>&)>& change);

    std::shared_ptr<Snapshot> snapshot() const { return snapshot_.target.lock(); }
    // Passes the snapshot down the whole subtree; an absent one clears it there. A subtree that holds it throughout
    // already is not walked, so each layer of a tree built from the bottom up is pointed at its snapshot once.
    void setSnapshot(const std::weak_ptr<Snapshot>& snapshot) noexcept;

    // The frame in snapshot coordinates, computed from the ancestors' origins on first use and kept until set
    // again or replaced by a walk.
    platform::Rect absoluteFrame() const;
    void setAbsoluteFrame(platform::Rect absoluteFrame) { absoluteFrame_ = absoluteFrame; }
    // The render frame in snapshot coordinates, absent without a render frame; cached like absoluteFrame.
    std::optional<platform::Rect> absoluteRenderFrame() const;
    void setAbsoluteRenderFrame(std::optional<platform::Rect> absoluteRenderFrame) {
        absoluteRenderFrame_ = absoluteRenderFrame;
    }

    // Every non-group layer of the trees and every group with an interaction level, in draw order: a top group
    // after its children, a bottom group before them, a group without level left out. Stores the absolute frames
    // of every layer, relative to the origin given.
    static FlattenedTree
    flattenedLayersAndComponentIdentifiersAndNames(const std::vector<std::shared_ptr<Layer>>& layers,
                                                   platform::Point origin);
    static std::vector<std::shared_ptr<Layer>> flattenedLayers(const std::vector<std::shared_ptr<Layer>>& layers,
                                                               platform::Point origin);
    // Every group layer of the trees, each after all groups below it.
    static std::vector<std::shared_ptr<Layer>> groupLayers(const std::vector<std::shared_ptr<Layer>>& layers);

private:
    // Components are collected only when asked for: the sets cost more than the list of layers.
    void walk(platform::Point origin, FlattenedTree& tree, bool collectsComponents);

    ChildList<std::optional<Kind>, BackReference<&Layer::parent>, "Layer.kind.layers"> kind_;
    TreeReference<Snapshot> snapshot_;
    using SnapshotPassing = TreeReferencePassing<Layer, &Layer::snapshot_, &Layer::parent, &Layer::kind>;
    mutable std::optional<platform::Rect> absoluteFrame_;
    mutable std::optional<std::optional<platform::Rect>> absoluteRenderFrame_;
};

// A layer's children are the layers of its group kind; the other kinds hold none.
template <class Visit> void forEachChild(const Layer::Kind& kind, Visit&& visit) {
    if (const auto* group = kind.asGroup()) {
        forEachChild(group->layers, visit);
    }
}

bool holdsNullChild(const Layer::Kind& kind);

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Layer::Kind::Key> =
    platform::json::stringRawValues<ModelKit::Layer::Kind::Key>({
        {ModelKit::Layer::Kind::Key::shape, "shape"},
        {ModelKit::Layer::Kind::Key::text, "text"},
        {ModelKit::Layer::Kind::Key::group, "group"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Layer::ShapeType> =
    platform::json::stringRawValues<ModelKit::Layer::ShapeType>({
        {ModelKit::Layer::ShapeType::rectangle, "rectangle"},
        {ModelKit::Layer::ShapeType::ellipse, "ellipse"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Layer::InteractionLevel> =
    platform::json::stringRawValues<ModelKit::Layer::InteractionLevel>({
        {ModelKit::Layer::InteractionLevel::top, "top"},
        {ModelKit::Layer::InteractionLevel::bottom, "bottom"},
    });
