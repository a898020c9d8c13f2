/*
 * Decodes a layer's style from one lookup over styleKeys. Fills, borders and both shadow lists are
 * read as child lists, while blur, corners and border options go through helpers that cope with
 * absent or alternative forms. Opacity and blend mode come out of the nested context settings, and
 * the dash pattern is checked by DashPattern::make before it is stored.
 */
#include "QuarvelKit/Models/Sketch/Style.hpp"

#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"
#include "QuarvelKit/Models/Sketch/ContextSettings.hpp"

namespace QuarvelKit {

std::optional<DashPattern> DashPattern::make(const std::vector<double>& dashPattern, std::optional<LineCap> cap) {
    // The negated comparison also turns away NaN, which a test for <= 0 would let through.
    if (dashPattern.empty() || !(dashPattern.front() > 0)) {
        return std::nullopt;
    }
    double dash = dashPattern.front();
    // The list [4, 2] gives dash 4 and gap 2; [4] and [4, 0] both give 4 and 4.
    double gap = dashPattern.size() > 1 && dashPattern[1] > 0 ? dashPattern[1] : dash;
    return DashPattern{dash, gap, cap};
}

namespace {

using platform::json::Found;
using Keys = Style::CodingKeys;

// Styles of text and of shapes list their members in orders of their own.
constexpr auto styleKeys =
    platform::json::KeySet{Keys::fills, Keys::borders,   Keys::shadows,         Keys::innerShadows, Keys::blur,
                           Keys::blurs, Keys::textStyle, Keys::contextSettings, Keys::corners,      Keys::borderOptions}
        .keepingKeyOrders(4);
using Members = platform::json::FoundMembers<styleKeys>;

// Documents hold either one "blur" or a "blurs" list, of which only the first element counts.
std::optional<Blur> decodeBlur(const Members& members) {
    // A single blur wins where both forms are there; the list is then not read.
    if (auto single = members.decodeIfPresent<Blur>(Keys::blur)) {
        return single;
    }
    auto list = childrenIfPresent<Blur>(members[Keys::blurs]);
    if (list.empty()) {
        return std::nullopt;
    }
    return list.front();
}

// Nothing when there is no corners object or it has no radii, which differs from a list of radii
// that is empty.
std::optional<std::vector<double>> decodeCornerRadii(const Found& value) {
    auto corners = nestedObjectIfPresent(value);
    if (!corners) {
        return std::nullopt;
    }
    return corners->decodeIfPresent<std::vector<double>>(Style::CornersCodingKeys::radii);
}

// Writes join and dashPattern straight into the style; without an options object both stay unset.
void decodeBorderOptions(const Found& value, Style& style) {
    using BorderKeys = Style::BorderOptionsCodingKeys;
    static constexpr platform::json::KeySet borderOptionsKeys{BorderKeys::lineJoinStyle, BorderKeys::dashPattern,
                                                              BorderKeys::lineCapStyle};
    auto borderOptionsObject = nestedObjectIfPresent(value);
    if (!borderOptionsObject) {
        return;
    }
    auto borderOptions = borderOptionsObject->members<borderOptionsKeys>();
    // Read before the early return below, so that borders without dashes keep their join.
    style.join = borderOptions.decodeLeniently<Style::Join>(BorderKeys::lineJoinStyle);
    auto dashPattern = borderOptions.decodeIfPresent<std::vector<double>>(BorderKeys::dashPattern);
    if (!dashPattern) {
        return;
    }
    // The cap is kept only as part of a dash pattern, so it is not read when there is none.
    auto cap = borderOptions.decodeLeniently<Style::Cap>(BorderKeys::lineCapStyle);
    style.dashPattern = DashPattern::make(*dashPattern, cap);
}

} // namespace

Style Style::decode(const platform::json::Decoder& decoder) {
    auto members = decoder.container().members<styleKeys>();
    Style style;
    style.fills = childrenIfPresent<Fill>(members[CodingKeys::fills]);
    style.borders = childrenIfPresent<Border>(members[CodingKeys::borders]);
    style.shadows = childrenIfPresent<Shadow>(members[CodingKeys::shadows]);
    style.innerShadows = childrenIfPresent<Shadow>(members[CodingKeys::innerShadows]);
    style.blur = decodeBlur(members);
    style.textStyle = members.decodeIfPresent<std::shared_ptr<const TextStyle>>(CodingKeys::textStyle);
    // Without context settings the style keeps its defaults, opacity 1 and the normal blend mode.
    if (auto contextSettings = ContextSettings::decodeIfPresent(members[CodingKeys::contextSettings])) {
        style.opacity = contextSettings->opacity;
        style.blendMode = contextSettings->blendMode;
    }
    style.cornerRadii = decodeCornerRadii(members[CodingKeys::corners]);
    decodeBorderOptions(members[CodingKeys::borderOptions], style);
    return style;
}

} // namespace QuarvelKit
