#pragma once

#include "ModelKit/Design/Layer.hpp"
#include "ModelKit/Design/Link.hpp"
#include "Platform/Geometry.hpp"
#include "QuarvelKit/Converter/ComponentIdentity.hpp"
#include "QuarvelKit/Converter/ContainedBitmaps.hpp"
#include "QuarvelKit/Converter/DrawnBounds.hpp"
#include "QuarvelKit/Converter/LayerCopyStore.hpp"
#include "QuarvelKit/Converter/NameIndex.hpp"
#include "QuarvelKit/Converter/OutputBudget.hpp"
#include "QuarvelKit/Converter/ParentLayer.hpp"
#include "QuarvelKit/Converter/SharedReferences.hpp"
#include "QuarvelKit/Converter/VirtualComponents.hpp"
#include "QuarvelKit/FontProvider.hpp"
#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/Models/Source.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace QuarvelKit {

// The design-model layer tree of one screen or component, and the prototype links found in it.
struct LayerTree {
    std::vector<std::shared_ptr<ModelKit::Layer>> layers;
    std::vector<std::shared_ptr<ModelKit::Link>> links;
};

// Turns the Sketch layers of a document's screens and components into design-model layer trees. Every layer is
// placed relative to its design-model parent and clipped to what its containers and the clipping masks stacked
// below it among its siblings let show; what cannot be seen is left out. Sublayers read left to right by their
// frames, whatever their stacking order. Groups that are what is left of symbol instances become component
// instances, and their symbols are recorded as virtual components of the whole conversion.
//
// One conversion serves all collections of a document: it keeps what it learns about the document (which master a
// symbol identifier leads to) for the next tree. Each design layer and link is charged to the output budget as it is
// made; a conversion that passes the budget fails with a platform::json::TextLimitError and is not resumed.
class LayerTreeConversion {
public:
    struct Settings {
        std::shared_ptr<const Source> source;
        std::span<const std::shared_ptr<const Path>> libraryPaths;
        const ComponentIdentity::LibraryNamesBySymbolIdentifier& libraryNamesBySymbolIdentifier;
        QuarvelOptions options;
        const FontProvider& fontProvider;
    };

    LayerTreeConversion(Settings settings, const NameIndex& names, VirtualComponents& virtualComponents,
                        OutputBudget& budget);

    LayerTreeConversion(const LayerTreeConversion&) = delete;
    LayerTreeConversion& operator=(const LayerTreeConversion&) = delete;

    // The tree of the collection made from `rootLayer`, the layer as selected. `layer` is what is converted in its
    // place, at the origin wherever it lies on its page: the same layer, possibly with page layers that overlap it
    // added to its sublayers. The result is empty when the layer itself shows nothing.
    LayerTree convert(std::shared_ptr<const Layer> layer, std::shared_ptr<const Layer> rootLayer);

private:
    // Where one level of siblings is converted: the clipping rectangles of the enclosing containers and the mask
    // inherited from the level above, both in the siblings' space; the size of the parent container (none at the
    // top); and the offset that moves the siblings' frames into the space of their design-model parent, or, for
    // the collection's own layer, that it stands at the origin.
    struct Placement {
        std::vector<platform::Rect> bounds;
        std::optional<platform::Rect> maskFrame;
        std::optional<platform::Size> superlayerResizedSize;
        platform::Point offset;
        bool placesAtOrigin = false;
    };

    // The frames of one sibling: the one its adjusted copy was made for, and the part of it that shows.
    struct SiblingFrames {
        platform::Rect adjustedFrame;
        platform::Rect workingFrame;
        // Sketch resized the symbol instance that the layer was detached from.
        bool isDetachResized = false;
    };

    // A sibling that shows, as the masking pass leaves it: its adjusted copy, placed where it shows; its frames;
    // the mask in force for its sublayers; and the sibling as stored, which decides the order it is listed in and
    // is what the containers above it find below them.
    struct PlacedSibling {
        const Layer* stored = nullptr;
        std::shared_ptr<const Layer> layer;
        SiblingFrames frames;
        std::optional<platform::Rect> mask;
    };

    using Nodes = std::vector<std::shared_ptr<ModelKit::Layer>>;

    // Whether an odd number of the enclosing containers are flipped, along each axis.
    struct Flips {
        bool horizontal = false;
        bool vertical = false;
    };

    Nodes models(std::span<const std::shared_ptr<const Layer>> layers, const Placement& placement);
    std::vector<PlacedSibling> placedSiblings(std::span<const std::shared_ptr<const Layer>> layers,
                                              const Placement& placement);
    platform::Rect adjustedFrame(const Layer& layer, const Placement& placement) const;
    std::shared_ptr<ModelKit::Layer> convertSibling(const PlacedSibling& sibling, const Placement& placement);
    static Placement placementBelow(const Placement& placement, const std::optional<platform::Rect>& mask,
                                    const SiblingFrames& frames);

    std::shared_ptr<ModelKit::Layer> plainLayer(const std::shared_ptr<const Layer>& layer);
    std::shared_ptr<ModelKit::Layer> container(const PlacedSibling& sibling, Placement childPlacement);
    Nodes sublayerModels(const PlacedSibling& sibling, std::span<const std::shared_ptr<const Layer>> sublayers,
                         Placement childPlacement, bool clipsContents);
    std::shared_ptr<ModelKit::Layer> symbolMaster(const PlacedSibling& sibling, const Layer::Kind::Symbol& symbol,
                                                  Nodes sublayers);
    std::shared_ptr<ModelKit::Layer> group(const PlacedSibling& sibling, const Layer::Kind::Group& group,
                                           Nodes sublayers);
    std::shared_ptr<ModelKit::Layer> artboard(const std::shared_ptr<const Layer>& layer,
                                              const Layer::Kind::Artboard& artboard, Nodes sublayers);
    std::shared_ptr<ModelKit::Layer> groupNode(std::shared_ptr<ModelKit::Layer> node, ModelKit::Layer::Kind::Group kind,
                                               Nodes sublayers);
    void leaveOut(const Nodes& sublayers);

    void finish(ModelKit::Layer& node, const Layer& layer) const;
    void adjustTextRuns(const ModelKit::Layer& node, const Layer& layer) const;
    void setSharedStyle(ModelKit::Layer& node, const Layer& layer) const;
    void setFlexChildProperties(ModelKit::Layer& node, const Layer& layer) const;
    void appendLink(const Layer& layer, const ModelKit::Layer* node, const platform::Rect& workingFrame);

    void recordVirtualComponent(const ComponentIdentity& identity);
    std::shared_ptr<const Layer> symbolMasterLayer(const std::string& symbolIdentifier);

    Settings settings_;
    const NameIndex& names_;
    VirtualComponents& virtualComponents_;
    OutputBudget& budget_;
    SwatchReferences swatches_;
    TextStyleReferences textStyles_;
    std::shared_ptr<const Layer> rootLayer_;
    // The enclosing containers of the level being converted, outermost first, each with its working frame, and
    // beside them the flips down to each.
    std::vector<ParentLayer> parents_;
    std::vector<Flips> flips_;
    std::vector<std::shared_ptr<ModelKit::Link>> links_;
    std::unordered_map<std::string, std::shared_ptr<const Layer>> symbolMasters_;
    // The adjusted copies of the tree being converted.
    LayerCopyStore copies_;
    // Whether exportable containers hold bitmaps, kept for the containers above them in the tree being converted.
    ContainedBitmaps containedBitmaps_;
    // What the layers below each group of the tree being converted draw, kept for the group above it.
    DrawnBounds drawnBounds_;
};

} // namespace QuarvelKit
