/*
 * Builds layer trees from fields or JSON, writes them back, and works out where each layer lies in
 * absolute coordinates. A layer's kind decides what else it carries: a group holds child layers
 * and component data, a text its content and styles, a shape its shape type. Whenever the kind is
 * set, a SnapshotPassing step follows, because the children are reached through the kind. Absolute
 * frames are cached in the layer, filled either on demand by climbing the parents or in bulk by a
 * walk down from a given origin.
 */
#include "ModelKit/Design/Layer.hpp"

#include "ModelKit/Extensions/CodingOptions.hpp"
#include "ModelKit/Extensions/GeometryCoding.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;
using platform::json::KeyedDecodingContainer;
using platform::json::KeyedEncodingContainer;

// Once the object is present all four corners are required; a layer without separate radii leaves
// out the whole object instead.
Layer::CornerRadii Layer::CornerRadii::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    CornerRadii radii;
    radii.topLeft = keys.decode<double>(CodingKeys::topLeft);
    radii.topRight = keys.decode<double>(CodingKeys::topRight);
    radii.bottomRight = keys.decode<double>(CodingKeys::bottomRight);
    radii.bottomLeft = keys.decode<double>(CodingKeys::bottomLeft);
    return radii;
}

void Layer::CornerRadii::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::topLeft, topLeft);
    keys.encode(CodingKeys::topRight, topRight);
    keys.encode(CodingKeys::bottomRight, bottomRight);
    keys.encode(CodingKeys::bottomLeft, bottomLeft);
}

// The members are made from the fields directly rather than made empty and assigned, for the converter makes a
// layer for every node of every tree.
Layer::Layer(const ConstructionKey<Layer>&, Fields&& fields)
    : identifier(std::move(fields.identifier)), name(std::move(fields.name)),
      sourceIdentifier(std::move(fields.sourceIdentifier)), shapeType(fields.shapeType), frame(fields.frame),
      renderFrame(fields.renderFrame), rotation(fields.rotation), cornerRadius(fields.cornerRadius),
      cornerRadii(fields.cornerRadii), opacity(fields.opacity), blendMode(fields.blendMode),
      blur(std::move(fields.blur)), isExportable(fields.isExportable), fills(std::move(fields.fills)),
      borders(std::move(fields.borders)), shadows(std::move(fields.shadows)), styleName(std::move(fields.styleName)),
      styleSourceIdentifier(std::move(fields.styleSourceIdentifier)), textStyleName(std::move(fields.textStyleName)),
      textStyleSourceIdentifier(std::move(fields.textStyleSourceIdentifier)), layout(std::move(fields.layout)),
      layoutAlignment(fields.layoutAlignment), layoutGrow(fields.layoutGrow),
      constraints(std::move(fields.constraints)), variableReferences(std::move(fields.variableReferences)) {}

std::shared_ptr<Layer> Layer::make(Fields fields) {
    // The kind is read before the fields are handed on, which leaves them moved from; it joins the layer once the
    // layer is shared.
    auto kind = std::move(fields.kind);
    auto layer = std::make_shared<Layer>(ConstructionKey<Layer>(), std::move(fields));
    layer->kind_.assign(*layer, std::move(kind));
    // Has to come after the kind is assigned, since the children are found in it.
    SnapshotPassing::learnFromChildren(*layer);
    return layer;
}

namespace {
// A library name decides by itself, even beside a false flag. So a name with false gives a library
// of that name, true alone gives a library without a name, false alone gives a local source, and
// neither key gives no source at all.
std::optional<ComponentSource> decodeComponentSource(const KeyedDecodingContainer& keys) {
    auto fromLibrary = keys.decodeIfPresent<bool>(Layer::CodingKeys::fromLibrary);
    auto libraryName = keys.decodeIfPresent<std::string>(Layer::CodingKeys::libraryName);
    if (libraryName || fromLibrary == true) {
        return ComponentSource::library(libraryName);
    }
    if (fromLibrary == false) {
        return ComponentSource::local();
    }
    return std::nullopt;
}

Layer::Kind::Group decodeGroupKind(const KeyedDecodingContainer& keys) {
    using CodingKeys = Layer::CodingKeys;
    Layer::Kind::Group group;
    // The child list is the one key a group must have; the component data below may be absent, as
    // in a plain group.
    group.layers = keys.decode<std::vector<std::shared_ptr<Layer>>>(CodingKeys::layers);
    group.componentIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::componentIdentifier);
    group.componentName = keys.decodeIfPresent<std::string>(CodingKeys::componentName);
    group.componentProperties =
        keys.decodeIfPresent<std::vector<std::shared_ptr<ComponentProperty>>>(CodingKeys::componentProperties);
    group.componentSource = decodeComponentSource(keys);
    group.interactionLevel = keys.decodeLeniently<Layer::InteractionLevel>(CodingKeys::interactionLevel);
    return group;
}

Layer::Kind::Text decodeTextKind(const KeyedDecodingContainer& keys) {
    Layer::Kind::Text text;
    // Both text keys are required, so a text layer without content has to carry an empty string
    // rather than no key.
    text.content = keys.decode<std::string>(Layer::CodingKeys::content);
    text.rangedTextStyles =
        keys.decode<std::vector<std::shared_ptr<RangedTextStyle>>>(Layer::CodingKeys::rangedTextStyles);
    return text;
}

Layer::Kind decodeKind(const KeyedDecodingContainer& keys, Layer::Kind::Key key) {
    switch (key) {
    case Layer::Kind::Key::text:
        return decodeTextKind(keys);
    case Layer::Kind::Key::group:
        return decodeGroupKind(keys);
    case Layer::Kind::Key::shape:
        // A shape has nothing of its own to read here, because its shape type is a member of the
        // layer and is read by Layer::decode. Leaving the switch also gives the function a return
        // value on each path.
        break;
    }
    return Layer::Kind::Shape{};
}

// Writes what decodeComponentSource turns back into the same source: false alone for a local one,
// true with the name, if there is one, for a library.
void encodeComponentSource(KeyedEncodingContainer& keys, const ComponentSource& source) {
    auto library = source.asLibrary();
    if (!library) {
        keys.encode(Layer::CodingKeys::fromLibrary, false);
        return;
    }
    keys.encodeIfPresent(Layer::CodingKeys::libraryName, library->name);
    keys.encode(Layer::CodingKeys::fromLibrary, true);
}

void encodeGroup(KeyedEncodingContainer& keys, const Layer::Kind::Group& group) {
    using CodingKeys = Layer::CodingKeys;
    keys.encode(CodingKeys::layers, group.layers);
    // Goes through the helper rather than the container, so that a local component identifier is
    // left out of the JSON.
    encodeIdentifier(keys, CodingKeys::componentIdentifier, group.componentIdentifier);
    keys.encodeIfPresent(CodingKeys::componentName, group.componentName);
    if (group.componentSource) {
        encodeComponentSource(keys, *group.componentSource);
    }
    keys.encodeIfPresent(CodingKeys::componentProperties, group.componentProperties);
    keys.encodeIfPresent(CodingKeys::interactionLevel, group.interactionLevel);
}

// The shape type is written for shapes only.
void encodeKind(KeyedEncodingContainer& keys, const Layer::Kind& kind, std::optional<Layer::ShapeType> shapeType) {
    keys.encode(Layer::CodingKeys::kind, kind.key());
    // Text and group return early, so the shape type at the end is reached by the remaining kind
    // alone.
    if (auto text = kind.asText()) {
        keys.encode(Layer::CodingKeys::content, text->content);
        keys.encode(Layer::CodingKeys::rangedTextStyles, text->rangedTextStyles);
        return;
    }
    if (auto group = kind.asGroup()) {
        encodeGroup(keys, *group);
        return;
    }
    keys.encodeIfPresent(Layer::CodingKeys::shapeType, shapeType);
}
} // namespace

std::shared_ptr<Layer> Layer::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto layer = std::make_shared<Layer>(ConstructionKey<Layer>());
    // The import form is read without the layer's own identifier, which encode does not write
    // either, so a new local one is made. Decoding the same import document twice therefore gives
    // layers with different identifiers. The other form requires the identifier and leaves the two
    // export members at their defaults.
    if (isImportForm(decoder.userInfo())) {
        layer->identifier = Identifier::local();
        layer->sketchExportIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::sketchExportIdentifier);
        layer->exportsBitmap = keys.decodeIfPresent<bool>(CodingKeys::exportsBitmap).value_or(false);
    } else {
        layer->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    }
    layer->name = keys.decode<platform::SharedText>(CodingKeys::name);
    layer->sourceIdentifier = keys.decode<Identifier>(CodingKeys::sourceIdentifier);
    // If no kind comes out of the key, the layer is still returned, but with its kind unset and
    // with no children, text or shape type read.
    if (auto kindKey = keys.decodeLeniently<Kind::Key>(CodingKeys::kind)) {
        // The kind must be in place before the next call, which works from the layer's children.
        layer->kind_.assign(*layer, decodeKind(keys, *kindKey));
        SnapshotPassing::learnFromChildren(*layer);
        if (kindKey == Kind::Key::shape) {
            layer->shapeType = keys.decodeLeniently<ShapeType>(CodingKeys::shapeType);
        }
    }
    layer->frame = decodeRect(keys, CodingKeys::frame);
    layer->renderFrame = decodeRectLeniently(keys, CodingKeys::renderFrame);
    layer->rotation = keys.decodeIfPresent<double>(CodingKeys::rotation);
    // An absent radius becomes 0 and is written as 0 by encode, unlike the separate corner radii,
    // which stay empty and are left out.
    layer->cornerRadius = keys.decodeIfPresent<double>(CodingKeys::cornerRadius).value_or(0);
    layer->cornerRadii = keys.decodeIfPresent<CornerRadii>(CodingKeys::cornerRadii);
    layer->opacity = keys.decode<double>(CodingKeys::opacity);
    layer->blendMode = keys.decodeLeniently<BlendMode>(CodingKeys::blendMode);
    layer->blur = keys.decodeIfPresent<std::shared_ptr<Blur>>(CodingKeys::blur);
    // An absent flag counts as not exportable, and encode then writes it out as false.
    layer->isExportable = keys.decodeIfPresent<bool>(CodingKeys::isExportable).value_or(false);
    layer->fills = keys.decodeIfPresent<std::vector<std::shared_ptr<Fill>>>(CodingKeys::fills);
    layer->borders = keys.decodeIfPresent<std::vector<std::shared_ptr<Border>>>(CodingKeys::borders);
    layer->shadows = keys.decodeIfPresent<std::vector<std::shared_ptr<Shadow>>>(CodingKeys::shadows);
    layer->styleName = keys.decodeIfPresent<platform::SharedText>(CodingKeys::styleName);
    layer->styleSourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::styleSourceIdentifier);
    layer->textStyleName = keys.decodeIfPresent<platform::SharedText>(CodingKeys::textStyleName);
    layer->textStyleSourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::textStyleSourceIdentifier);
    layer->layout = keys.decodeIfPresent<std::shared_ptr<Layout>>(CodingKeys::layout);
    layer->layoutAlignment = keys.decodeLeniently<Layout::Alignment>(CodingKeys::layoutAlignment);
    layer->layoutGrow = keys.decodeIfPresent<std::int64_t>(CodingKeys::layoutGrow);
    layer->constraints = keys.decodeIfPresent<std::shared_ptr<Constraints>>(CodingKeys::constraints);
    layer->variableReferences =
        keys.decodeIfPresent<std::vector<std::shared_ptr<VariableReference>>>(CodingKeys::variableReferences);
    return layer;
}

void Layer::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::name, name);
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    // A layer without a kind writes neither the kind key nor a shape type, even if one is set.
    if (const auto& kind = kind_.get()) {
        encodeKind(keys, *kind, shapeType);
    }
    encodeRect(keys, CodingKeys::frame, frame);
    encodeRectIfPresent(keys, CodingKeys::renderFrame, renderFrame);
    keys.encodeIfPresent(CodingKeys::rotation, rotation);
    keys.encode(CodingKeys::cornerRadius, cornerRadius);
    keys.encodeIfPresent(CodingKeys::cornerRadii, cornerRadii);
    keys.encode(CodingKeys::opacity, opacity);
    keys.encodeIfPresent(CodingKeys::blendMode, blendMode);
    keys.encodeIfPresent(CodingKeys::blur, blur);
    keys.encode(CodingKeys::isExportable, isExportable);
    keys.encodeIfPresent(CodingKeys::fills, fills);
    keys.encodeIfPresent(CodingKeys::borders, borders);
    keys.encodeIfPresent(CodingKeys::shadows, shadows);
    keys.encodeIfPresent(CodingKeys::styleName, styleName);
    encodeIdentifier(keys, CodingKeys::styleSourceIdentifier, styleSourceIdentifier);
    keys.encodeIfPresent(CodingKeys::textStyleName, textStyleName);
    encodeIdentifier(keys, CodingKeys::textStyleSourceIdentifier, textStyleSourceIdentifier);
    keys.encodeIfPresent(CodingKeys::layout, layout);
    keys.encodeIfPresent(CodingKeys::layoutAlignment, layoutAlignment);
    keys.encodeIfPresent(CodingKeys::layoutGrow, layoutGrow);
    keys.encodeIfPresent(CodingKeys::constraints, constraints);
    keys.encodeIfPresent(CodingKeys::variableReferences, variableReferences);
    // These two keys belong to the import form alone, matching the branch in decode that reads
    // them.
    if (isImportForm(encoder.userInfo())) {
        keys.encode(CodingKeys::exportsBitmap, exportsBitmap);
        encodeIdentifier(keys, CodingKeys::sketchExportIdentifier, sketchExportIdentifier);
    }
}

// The new kind is stored first, so that the pass reaches the new children and not the ones just
// replaced.
void Layer::setKind(std::optional<Kind> kind) {
    kind_.assign(*this, std::move(kind));
    SnapshotPassing::passToChildren(*this);
}

// Lets a caller edit the kind by reference instead of replacing it whole. The pass to the children
// is handed over as a callback, so that it belongs to the modification instead of being a separate
// step the caller could forget.
void Layer::modifyKind(const std::function<void(std::optional<Kind>&)>& change) {
    kind_.modify(*this, change, [this] { SnapshotPassing::passToChildren(*this); });
}

// Being noexcept, this ends the process if an exception escapes from the pass.
void Layer::setSnapshot(const std::weak_ptr<Snapshot>& snapshot) noexcept {
    SnapshotPassing::set(*this, snapshot);
}

// Null both for a layer without a kind and for a text or shape. The pointer leads into the stored
// kind, so it must not be kept across setKind or modifyKind.
const Layer::Kind::Group* Layer::groupKind() const {
    const auto& kind = kind_.get();
    return kind ? kind->asGroup() : nullptr;
}

// A kind that is not a group has no children and gives false; for a group the overload for layer
// lists decides.
bool holdsNullChild(const Layer::Kind& kind) {
    const auto* group = kind.asGroup();
    return group && holdsNullChild(group->layers);
}

namespace {
// Climbs from the parent to the root and adds the origin of each ancestor's frame. A rect at (5,
// 5) in a parent at (10, 20) inside a root at (100, 0) ends at (115, 25). Locking each weak parent
// keeps that ancestor alive while it is read, and the climb stops at the first parent that is
// empty or gone. Only origins count, so rotation has no effect.
platform::Rect movedByAncestors(platform::Rect rect, const std::weak_ptr<Layer>& parent) {
    for (auto ancestor = parent.lock(); ancestor; ancestor = ancestor->parent.lock()) {
        rect = rect.offsetBy(ancestor->frame.origin.x, ancestor->frame.origin.y);
    }
    return rect;
}
} // namespace

// The first call stores its result and later calls return it, so the frame and the chain of
// parents should be settled before anyone asks.
platform::Rect Layer::absoluteFrame() const {
    if (!absoluteFrame_) {
        absoluteFrame_ = movedByAncestors(frame, parent);
    }
    return *absoluteFrame_;
}

std::optional<platform::Rect> Layer::absoluteRenderFrame() const {
    if (!absoluteRenderFrame_) {
        // Two optionals are nested here: the outer one tells whether the value was worked out, the
        // inner one whether there is a render frame. The conditional yields an inner optional, so
        // a missing render frame is remembered as a result. Assigning a bare std::nullopt would
        // clear the outer one and leave nothing to dereference below.
        absoluteRenderFrame_ = renderFrame ? std::optional(movedByAncestors(*renderFrame, parent)) : std::nullopt;
    }
    return *absoluteRenderFrame_;
}

// Visits the subtree depth first, handing each level its absolute origin so that no layer has to
// climb its parents. With origin (0, 0), a group at (100, 0) with a child at (10, 20) gives the
// child (110, 20). Both caches are overwritten even if filled, so afterwards the absolute frames
// are relative to the origin of the latest walk.
void Layer::walk(platform::Point origin, FlattenedTree& tree, bool collectsComponents) {
    absoluteFrame_ = frame.offsetBy(origin.x, origin.y);
    absoluteRenderFrame_ = renderFrame ? std::optional(renderFrame->offsetBy(origin.x, origin.y)) : std::nullopt;
    auto group = groupKind();
    if (!group) {
        // shared_from_this needs a layer that is already owned by a shared_ptr, as those from make
        // and decode are.
        tree.flattenedLayers.push_back(shared_from_this());
        return;
    }
    if (collectsComponents && group->componentIdentifier) {
        tree.componentIdentifiers.insert(*group->componentIdentifier);
    }
    if (collectsComponents && group->componentName) {
        tree.componentNames.insert(*group->componentName);
    }
    // The group receives two actions, adding itself and visiting its children, and settles the
    // order in which they run. The flattened list follows from that order.
    group->inDrawOrder([&] { tree.flattenedLayers.push_back(shared_from_this()); },
                       [&] {
                           for (const auto& child : group->layers) {
                               // The group's absolute frame was set at the top of this call, so
                               // its origin is ready to serve as the children's starting point.
                               child->walk(absoluteFrame_->origin, tree, collectsComponents);
                           }
                       });
}

// Gathers the component identifiers and names in the same pass as the layers, sparing a second
// trip through the tree. The origin is where the coordinates of the topmost layers begin, and the
// lists must hold no null layer, since each entry is dereferenced.
Layer::FlattenedTree
Layer::flattenedLayersAndComponentIdentifiersAndNames(const std::vector<std::shared_ptr<Layer>>& layers,
                                                      platform::Point origin) {
    FlattenedTree tree;
    for (const auto& layer : layers) {
        layer->walk(origin, tree, true);
    }
    return tree;
}

// Takes the same walk with collecting turned off, so it yields the same layers in the same order
// and refreshes the cached frames too.
std::vector<std::shared_ptr<Layer>> Layer::flattenedLayers(const std::vector<std::shared_ptr<Layer>>& layers,
                                                           platform::Point origin) {
    FlattenedTree tree;
    for (const auto& layer : layers) {
        layer->walk(origin, tree, false);
    }
    // The move is needed because a member of a local variable is not moved implicitly on return;
    // without it the whole list would be copied.
    return std::move(tree.flattenedLayers);
}

namespace {
// Adds each group after the groups inside it. For a group A holding a group B and a text, followed
// by a group C, the result is B, A, C. Texts, shapes and layers without a kind are passed over.
void appendGroupLayers(const std::vector<std::shared_ptr<Layer>>& layers, std::vector<std::shared_ptr<Layer>>& groups) {
    for (const auto& layer : layers) {
        const auto* group = layer->groupKind();
        if (!group) {
            continue;
        }
        appendGroupLayers(group->layers, groups);
        groups.push_back(layer);
    }
}
} // namespace

// Returns inner groups before the ones that contain them, so a caller that works through the list
// in order has handled a group's nested groups before the group itself. The cached frames are left
// alone.
std::vector<std::shared_ptr<Layer>> Layer::groupLayers(const std::vector<std::shared_ptr<Layer>>& layers) {
    std::vector<std::shared_ptr<Layer>> groups;
    appendGroupLayers(layers, groups);
    return groups;
}

} // namespace ModelKit
