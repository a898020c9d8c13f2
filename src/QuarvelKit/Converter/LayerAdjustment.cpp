/*
 * Turns a layer into its converted copy by changing that copy in steps. The identifier and frame
 * come first, then what the layer's kind calls for, then the immediate parent's opacity and
 * shadows, the enclosing tint, and last the swatch identities. The order matters: the step for the
 * kind can replace the whole style, so whatever the parent passes on has to be added afterwards. A
 * root has no enclosing layers and skips the inherited part.
 */
#include "QuarvelKit/Converter/LayerAdjustment.hpp"

#include "QuarvelKit/Converter/SwatchIdentities.hpp"
#include "QuarvelKit/Converter/TextRuns.hpp"
#include "QuarvelKit/Converter/Tint.hpp"

namespace QuarvelKit {

namespace {

Style emptyStyle(double opacity) {
    Style style;
    style.opacity = opacity;
    style.blendMode = BlendMode::normal;
    return style;
}

Fill backgroundFill(const Color& color) {
    Fill fill;
    fill.isEnabled = true;
    fill.opacity = 1.0;
    fill.blendMode = BlendMode::normal;
    fill.kind = Fill::Kind{color};
    return fill;
}

// An artboard or master is drawn by its background colour alone; whatever style it stores is not shown.
Style backgroundStyle(const ArtboardProperties& properties) {
    auto style = emptyStyle(1.0);
    if (properties.backgroundColor) {
        style.fills.push_back(backgroundFill(*properties.backgroundColor));
    }
    return style;
}

// Null when the layer carries no such plugin data; otherwise the optional pointed to may still be
// empty, so a caller has to check both.
const std::optional<std::string>* generatedIdentifier(const Layer& layer) {
    if (!layer.pluginUserInfo || !layer.pluginUserInfo->tindrel) {
        return nullptr;
    }
    return &layer.pluginUserInfo->tindrel->generatedIdentifier;
}

bool isDetachedFromSymbolInstance(const Layer& layer) {
    return layer.pluginUserInfo && layer.pluginUserInfo->sketchDetach;
}

void adjustForKind(Layer& layer, std::span<const ParentLayer> sublayerOf, const TextStyleReferences& textStyles,
                   std::span<const std::string_view> excludedFontNames) {
    if (!layer.kind) {
        return;
    }
    auto& kind = layer.kind->value;
    if (auto text = std::get_if<Layer::Kind::Text>(&kind)) {
        if (layer.sharedStyleIdentifier) {
            // When the lookup finds nothing, the layer keeps the identifier it came with.
            if (auto shared = textStyles.find(*layer.sharedStyleIdentifier)) {
                layer.sharedStyleIdentifier = shared->identifier;
            }
        }
        text->textStyles = cleanedTextStyles(text->content, std::move(text->textStyles), excludedFontNames);
    } else if (auto symbol = std::get_if<Layer::Kind::Symbol>(&kind)) {
        // A frame-based master falls through unchanged and keeps its stored style.
        if (!symbol->isFrameBased) {
            layer.style = backgroundStyle(*symbol->properties);
        }
    } else if (auto artboard = std::get_if<Layer::Kind::Artboard>(&kind)) {
        layer.exportFormats.clear();
        layer.style = backgroundStyle(*artboard->properties);
    } else if (auto group = std::get_if<Layer::Kind::Group>(&kind)) {
        // A frame or graphic that is itself a screen or component is exported as that, not as one of its layers.
        if (group->behavior != Layer::Kind::GroupBehavior::group && sublayerOf.empty() &&
            !isDetachedFromSymbolInstance(layer)) {
            layer.exportFormats.clear();
        }
    }
}

// The factors multiply: a layer at 0.5 in a parent at 0.4 ends at 0.2, and one without a style
// gets an empty style at 0.4. A parent at 1 or above changes nothing, so no style is created for
// it.
void applyParentOpacity(Layer& layer, const Layer& parent) {
    if (!parent.style || !(parent.style->opacity < 1.0)) {
        return;
    }
    if (layer.style) {
        layer.style->opacity *= parent.style->opacity;
    } else {
        layer.style = emptyStyle(parent.style->opacity);
    }
}

// A parent of the same size, as a detached symbol instance is around its master's content, casts its shadows on
// what fills it.
void applyParentShadows(Layer& layer, const Layer& parent, const platform::Rect& frame) {
    // The sizes must match exactly, while the origins are not compared.
    if (parent.frame.width() != frame.width() || parent.frame.height() != frame.height() || !parent.style ||
        parent.style->shadows.empty()) {
        return;
    }
    if (!layer.style) {
        layer.style = emptyStyle(1.0);
    }
    const auto& shadows = parent.style->shadows;
    // Appending keeps the layer's own shadows ahead of the parent's.
    layer.style->shadows.insert(layer.style->shadows.end(), shadows.begin(), shadows.end());
}

} // namespace

std::shared_ptr<Layer> adjustedLayer(const Layer& layer, const platform::Rect& frame,
                                     std::span<const ParentLayer> sublayerOf, const SwatchReferences& swatches,
                                     const TextStyleReferences& textStyles,
                                     std::span<const std::string_view> excludedFontNames, LayerCopyStore& copies) {
    auto adjusted = copies.copy(layer);
    if (const auto* identifier = generatedIdentifier(layer); identifier && *identifier) {
        adjusted->identifier = ModelKit::Identifier(**identifier);
    }
    adjusted->frame = frame;
    adjustForKind(*adjusted, sublayerOf, textStyles, excludedFontNames);
    if (!sublayerOf.empty()) {
        // The enclosing layers run from the outermost in, so the last one is the immediate parent.
        const auto& parent = *sublayerOf.back().layer;
        applyParentOpacity(*adjusted, parent);
        applyParentShadows(*adjusted, parent, frame);
        applyEnclosingTint(*adjusted, sublayerOf);
    }
    applySwatchIdentities(*adjusted, swatches);
    return adjusted;
}

} // namespace QuarvelKit
