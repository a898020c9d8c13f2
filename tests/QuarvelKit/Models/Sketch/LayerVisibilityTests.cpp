/*
 * Checks when a layer counts as perceivable and when it holds a bitmap, and how two resizing bit
 * sets answer contains. The helpers stack up: a colour goes into a fill kind, that into a fill,
 * the fill into a style and the style into a layer. Their defaults describe something that paints,
 * so a case spells out just the value that should switch the result. The first two tests run
 * tables of such cases, and no test depends on another.
 */
#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <gtest/gtest.h>

#include <string>

using QuarvelKit::Fill;
using QuarvelKit::Layer;

namespace {

// The three channels are fixed, so alpha is the one value that can change a result.
QuarvelKit::Color colorWithAlpha(double alpha) {
    return {std::nullopt, std::nullopt, 0.2, 0.4, 0.6, alpha};
}

// Left at its defaults a fill is opaque and enabled, so a case that expects false names its own
// reason for it.
Fill fill(Fill::Kind kind, double opacity = 1, bool isEnabled = true) {
    Fill fill;
    fill.isEnabled = isEnabled;
    fill.opacity = opacity;
    fill.kind = std::move(kind);
    return fill;
}

Fill::Kind solid(double alpha) {
    return {colorWithAlpha(alpha)};
}

// One stop per alpha, alike in everything else: {0, 0.5} gives a transparent stop and a half
// opaque one.
Fill::Kind gradient(std::initializer_list<double> alphas) {
    QuarvelKit::Gradient gradient;
    for (double alpha : alphas) {
        gradient.stops.push_back({0, colorWithAlpha(alpha)});
    }
    return {gradient};
}

QuarvelKit::Shadow shadow(double x, double y, double blurRadius, double spread, double alpha = 1) {
    QuarvelKit::Shadow shadow;
    shadow.isEnabled = true;
    shadow.x = x;
    shadow.y = y;
    shadow.blurRadius = blurRadius;
    shadow.spread = spread;
    shadow.color = colorWithAlpha(alpha);
    return shadow;
}

QuarvelKit::Style styleWithFill(Fill fill) {
    QuarvelKit::Style style;
    style.fills.push_back(std::move(fill));
    return style;
}

QuarvelKit::Style styleWithShadow(QuarvelKit::Shadow shadow) {
    QuarvelKit::Style style;
    style.shadows.push_back(std::move(shadow));
    return style;
}

// The border's own fill is opaque, which leaves thickness to decide whether the border shows.
QuarvelKit::Style styleWithBorder(double thickness) {
    QuarvelKit::Style style;
    style.borders.push_back({fill(solid(1)), QuarvelKit::Border::Position::inside, thickness});
    return style;
}

// Passing nullopt gives a layer with no style at all, which is a different case from an empty
// style.
Layer layerWith(std::optional<QuarvelKit::Style> style, bool isVisible = true) {
    Layer layer;
    layer.isVisible = isVisible;
    layer.style = std::move(style);
    return layer;
}

} // namespace

TEST(LayerVisibility, PerceivableWhenTheStylePaintsSomething) {
    // The fill alone would be perceivable, so a false result can only come from the style's
    // opacity of 0.
    QuarvelKit::Style transparent = styleWithFill(fill(solid(1)));
    transparent.opacity = 0;
    QuarvelKit::Style innerShadow;
    innerShadow.innerShadows.push_back(shadow(0, 0, 3, 0));
    // The offset of 2 would make this shadow show, as the "shadow offset" case proves, so the
    // disabled flag is what hides it.
    QuarvelKit::Style disabledShadow = styleWithShadow(shadow(0, 2, 0, 0));
    disabledShadow.shadows.back().isEnabled = false;
    QuarvelKit::Style fillWithoutKind = styleWithFill(fill(solid(1)));
    fillWithoutKind.fills.back().kind.reset();

    struct Case {
        const char* description;
        std::optional<QuarvelKit::Style> style;
        bool perceivable;
    };
    // Zero is the limit: alpha 0.01 still counts, and one visible gradient stop is enough. An
    // outer shadow with no offset, blur or spread lies exactly under its layer and doesn't count,
    // while an offset of 2 or a spread of 1 brings it out.
    const Case cases[] = {
        {"no style", std::nullopt, false},
        {"empty style", QuarvelKit::Style{}, false},
        {"style opacity 0", transparent, false},
        {"solid alpha 0", styleWithFill(fill(solid(0))), false},
        {"solid alpha 0.01", styleWithFill(fill(solid(0.01))), true},
        {"solid opacity 0", styleWithFill(fill(solid(1), 0)), false},
        {"solid disabled", styleWithFill(fill(solid(1), 1, false)), false},
        {"fill without kind", fillWithoutKind, false},
        {"gradient stops alpha 0", styleWithFill(fill(gradient({0, 0}))), false},
        {"gradient one stop visible", styleWithFill(fill(gradient({0, 0.5}))), true},
        {"pattern", styleWithFill(fill({Fill::Kind::Pattern{}}, 0.3)), true},
        {"noise", styleWithFill(fill({Fill::Kind::Noise{}})), true},
        {"border thickness 0", styleWithBorder(0), false},
        {"border thickness 1", styleWithBorder(1), true},
        {"shadow in place", styleWithShadow(shadow(0, 0, 0, 0)), false},
        {"shadow offset", styleWithShadow(shadow(0, 2, 0, 0)), true},
        {"shadow spread", styleWithShadow(shadow(0, 0, 0, 1)), true},
        {"shadow transparent", styleWithShadow(shadow(0, 2, 0, 0, 0)), false},
        {"disabled shadow", disabledShadow, false},
        {"inner shadow blurred", innerShadow, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layerWith(c.style).isPerceivable(), c.perceivable) << c.description;
    }
    // A hidden layer is still perceivable, because isPerceivable looks at what the style paints
    // and not at isVisible. hasBitmap differs here and does depend on that flag.
    EXPECT_TRUE(layerWith(styleWithFill(fill(solid(1))), false).isPerceivable());
}

TEST(LayerVisibility, BitmapWhenVisibleAndABitmapOrImageFilled) {
    // Without a style there are no fills, so the kind alone makes hasBitmap true here.
    Layer bitmap = layerWith(std::nullopt);
    bitmap.kind = Layer::Kind{Layer::Kind::Bitmap{}};
    EXPECT_TRUE(bitmap.hasBitmap());
    bitmap.isVisible = false;
    EXPECT_FALSE(bitmap.hasBitmap());

    Layer hotspot = layerWith(std::nullopt);
    hotspot.kind = Layer::Kind{Layer::Kind::Hotspot{}};
    EXPECT_FALSE(hotspot.hasBitmap());

    struct Case {
        const char* description;
        Fill fill;
        bool hasBitmap;
    };
    // Only pattern and noise fills count as bitmaps, and only while enabled and above opacity 0. A
    // solid or gradient fill never does, however opaque.
    const Case cases[] = {
        {"pattern half opaque", fill({Fill::Kind::Pattern{}}, 0.5), true},
        {"pattern opacity 0", fill({Fill::Kind::Pattern{}}, 0), false},
        {"noise", fill({Fill::Kind::Noise{}}), true},
        {"noise disabled", fill({Fill::Kind::Noise{}}, 1, false), false},
        {"solid", fill(solid(1)), false},
        {"gradient", fill(gradient({1})), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layerWith(styleWithFill(c.fill)).hasBitmap(), c.hasBitmap) << c.description;
        // Hiding the layer must override the fill, so the rows that expect true above turn false
        // here.
        EXPECT_FALSE(layerWith(styleWithFill(c.fill), false).hasBitmap()) << c.description;
    }
}

TEST(LayerVisibility, ResizingBitsReadAsPinsAndStretching) {
    // 18 is 2 + 16, the two stretching bits, so neither the left nor the top edge is free.
    QuarvelKit::ResizeConstraint stretching{18};
    EXPECT_TRUE(stretching.contains(QuarvelKit::ResizeConstraint::widthStretches));
    EXPECT_TRUE(stretching.contains(QuarvelKit::ResizeConstraint::heightStretches));
    EXPECT_FALSE(stretching.contains(QuarvelKit::ResizeConstraint::leftEdgeFree));
    EXPECT_FALSE(stretching.contains(QuarvelKit::ResizeConstraint::topEdgeFree));

    // 45 is 1 + 4 + 8 + 32, the four edge bits. It shares no bit with 18, hence no stretching.
    QuarvelKit::ResizeConstraint free{45};
    EXPECT_TRUE(free.contains(QuarvelKit::ResizeConstraint::rightEdgeFree | QuarvelKit::ResizeConstraint::leftEdgeFree |
                              QuarvelKit::ResizeConstraint::bottomEdgeFree |
                              QuarvelKit::ResizeConstraint::topEdgeFree));
    EXPECT_FALSE(free.contains(QuarvelKit::ResizeConstraint::widthStretches));

    // 5 is 1 + 4 and holds both edge pins; 2 is the bit between them and holds neither.
    EXPECT_TRUE(Layer::SizingPins{5}.contains(Layer::SizingPins::minEdge | Layer::SizingPins::maxEdge));
    EXPECT_FALSE(Layer::SizingPins{2}.contains(Layer::SizingPins::minEdge));
    EXPECT_FALSE(Layer::SizingPins{2}.contains(Layer::SizingPins::maxEdge));
}
