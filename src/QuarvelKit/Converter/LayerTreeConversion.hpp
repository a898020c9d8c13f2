#pragma once

#include "ModelKit/Design/Layer.hpp"
#include "ModelKit/Design/Link.hpp"
#include "Platform/Geometry.hpp"
#include "QuarvelKit/Converter/ComponentIdentity.hpp"
#include "QuarvelKit/Converter/NameIndex.hpp"
#include "QuarvelKit/Converter/ParentLayer.hpp"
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
// placed relative to its design-model parent and clipped to what its containers and the clipping masks among its
// siblings let show; what cannot be seen is left out. Sublayers read left to right by their frames. Groups that
// are what is left of symbol instances become component instances, and their symbols are recorded as virtual
// components of the whole conversion.
//
// One conversion serves all collections of a document: it keeps what it learns about the document (whether a
// subtree holds a bitmap, which master a symbol identifier leads to) for the next tree.
class LayerTreeConversion {
public:
    struct Settings {
        std::shared_ptr<const Source> source;
        std::span<const std::shared_ptr<const Path>> libraryPaths;
        const ComponentIdentity::LibraryNamesBySymbolIdentifier& libraryNamesBySymbolIdentifier;
        QuarvelOptions options;
        const FontProvider& fontProvider;
    };

    LayerTreeConversion(Settings settings, const NameIndex& names, VirtualComponents& virtualComponents);

    LayerTreeConversion(const LayerTreeConversion&) = delete;
    LayerTreeConversion& operator=(const LayerTreeConversion&) = delete;

    // The tree of the collection made from `rootLayer`, the layer as selected. `layer` is what is converted in its
    // place: the same layer at the origin, possibly with page layers that overlap it added to its sublayers. The
    // result is empty when the layer itself shows nothing.
    LayerTree convert(std::shared_ptr<const Layer> layer, std::shared_ptr<const Layer> rootLayer);

private:
    // Where one level of siblings is converted: the clipping rectangles of the enclosing containers and the mask
    // inherited from the level above, both in the siblings' space; the size of the parent container (none at the
    // top); and the offset that moves the siblings' frames into the space of their design-model parent.
    struct Placement {
        std::vector<platform::Rect> bounds;
        std::optional<platform::Rect> maskFrame;
        std::optional<platform::Size> superlayerResizedSize;
        platform::Point offset;
    };

    // The frames of one sibling: the one its adjusted copy was made for, and the part of it that shows.
    struct SiblingFrames {
        platform::Rect adjustedFrame;
        platform::Rect workingFrame;
        // Sketch resized the symbol instance that the layer was detached from.
        bool isDetachResized = false;
    };

    // A converted layer with the union of the frames of the perceivable layers that the flattened tree lists for
    // it and below it, in its parent's space; none when there are none.
    struct ConvertedLayer {
        std::shared_ptr<ModelKit::Layer> node;
        std::optional<platform::Rect> perceivableBounds;
    };

    // Whether an odd number of the enclosing containers are flipped, along each axis.
    struct Flips {
        bool horizontal = false;
        bool vertical = false;
    };

    std::vector<ConvertedLayer> models(std::span<const std::shared_ptr<const Layer>> layers,
                                       const Placement& placement);
    platform::Rect adjustedFrame(const Layer& layer, const Placement& placement) const;
    std::optional<ConvertedLayer> convertSibling(const std::shared_ptr<const Layer>& layer, const SiblingFrames& frames,
                                                 const Placement& placement, const std::optional<platform::Rect>& mask);
    static Placement placementBelow(const Placement& placement, const std::optional<platform::Rect>& mask,
                                    const SiblingFrames& frames);

    ConvertedLayer plainLayer(const std::shared_ptr<const Layer>& layer);
    ConvertedLayer container(const std::shared_ptr<const Layer>& layer, const SiblingFrames& frames,
                             Placement childPlacement);
    std::vector<ConvertedLayer> sublayerModels(const std::shared_ptr<const Layer>& layer,
                                               std::span<const std::shared_ptr<const Layer>> sublayers,
                                               Placement childPlacement, bool clipsContents);
    ConvertedLayer symbolMaster(const std::shared_ptr<const Layer>& layer, const Layer::Kind::Symbol& symbol,
                                std::vector<ConvertedLayer> sublayers);
    ConvertedLayer group(const std::shared_ptr<const Layer>& layer, const Layer::Kind::Group& group,
                         bool isDetachResized, std::vector<ConvertedLayer> sublayers);
    ConvertedLayer artboard(const std::shared_ptr<const Layer>& layer, const Layer::Kind::Artboard& artboard,
                            std::vector<ConvertedLayer> sublayers);
    static ConvertedLayer groupNode(std::shared_ptr<ModelKit::Layer> node, const Layer& layer,
                                    ModelKit::Layer::Kind::Group kind, std::span<const ConvertedLayer> sublayers);

    void finish(ModelKit::Layer& node, const Layer& layer) const;
    void adjustTextRuns(const ModelKit::Layer& node, const Layer& layer) const;
    void setSharedStyle(ModelKit::Layer& node, const Layer& layer) const;
    void setFlexChildProperties(ModelKit::Layer& node, const Layer& layer) const;
    void appendLink(const Layer& layer, const ModelKit::Layer* node, const platform::Rect& workingFrame);

    void recordVirtualComponent(const ComponentIdentity& identity);
    std::shared_ptr<const Layer> symbolMasterLayer(const std::string& symbolIdentifier);
    bool containsBitmap(std::span<const std::shared_ptr<const Layer>> layers);
    bool subtreeHasBitmap(const std::shared_ptr<const Layer>& layer);

    Settings settings_;
    const NameIndex& names_;
    VirtualComponents& virtualComponents_;
    std::shared_ptr<const Layer> rootLayer_;
    // The enclosing containers of the level being converted, outermost first, each with its working frame, and
    // beside them the flips down to each.
    std::vector<ParentLayer> parents_;
    std::vector<Flips> flips_;
    std::vector<std::shared_ptr<ModelKit::Link>> links_;
    std::unordered_map<const Layer*, bool> subtreeHasBitmap_;
    std::unordered_map<std::string, std::shared_ptr<const Layer>> symbolMasters_;
};

} // namespace QuarvelKit
