#pragma once

namespace QuarvelKit {

// The order of the screens and components that the converter returns, known as Quarvel::SortKind. The callers pass
// a case by its position, so the order of the cases is fixed.
enum class QuarvelSortKind {
    // Reading order of the collections' frames.
    position,
    // The order in which they were found: page by page, layers in document order.
    layerList,
    // That order reversed.
    reverseLayerList,
    // By name, ascending.
    name,
};

} // namespace QuarvelKit
