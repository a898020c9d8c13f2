/*
 * Builds a design border from a Sketch border and the dash pattern and join of its style. The fill
 * is converted first, and a null fill ends the work; otherwise position, cap and join are cast to
 * the case at the same position, which holds only while both models list these cases in one order.
 */
#include "QuarvelKit/Extensions/ModelKit/BorderFromSketch.hpp"

#include "QuarvelKit/Extensions/Foundation/CasePosition.hpp"
#include "QuarvelKit/Extensions/ModelKit/FillFromSketch.hpp"

namespace QuarvelKit {

namespace {

std::optional<ModelKit::Border::DashPattern> mappedDashPattern(const std::optional<DashPattern>& pattern) {
    if (!pattern) {
        return std::nullopt;
    }
    // A pattern without a cap keeps its dash and gap and leaves the cap unset, rather than taking
    // the first case.
    std::optional<ModelKit::Border::DashPattern::Cap> cap;
    if (pattern->cap) {
        cap = caseAtSamePosition<ModelKit::Border::DashPattern::Cap>(*pattern->cap);
    }
    return ModelKit::Border::DashPattern{pattern->dash, pattern->gap, cap};
}

std::optional<ModelKit::Border::Join> mappedJoin(std::optional<Style::Join> join) {
    if (!join) {
        return std::nullopt;
    }
    return caseAtSamePosition<ModelKit::Border::Join>(*join);
}

} // namespace

std::shared_ptr<ModelKit::Border> makeBorder(const Border& border, const std::optional<DashPattern>& dashPattern,
                                             std::optional<Style::Join> styleJoin, QuarvelOptions options) {
    auto fill = makeFill(border.fill, options);
    if (!fill) {
        return nullptr;
    }
    return ModelKit::Border::make({.position = caseAtSamePosition<ModelKit::Border::Position>(border.position),
                                   .thickness = border.thickness,
                                   .fill = std::move(fill),
                                   .dashPattern = mappedDashPattern(dashPattern),
                                   .join = mappedJoin(styleJoin)});
}

} // namespace QuarvelKit
