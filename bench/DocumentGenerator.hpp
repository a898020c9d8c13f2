#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace bench {

// Where nested groups stand in one another and how wide the rectangles inside them are.
struct NestedPlaces {
    // The place of each group in its parent, along both axes.
    double groupPlace = 0;
    double rectangleWidth = 8;
    // Each group is as large as its rectangles reach, rather than 1000 by 1000.
    bool isFitted = false;
};

// Generates Sketch-like JSON for benchmarks: pages of artboards holding nested groups, shapes and text layers with
// frames, styles and the members real documents carry.
struct DocumentGenerator {
    // Where the artboards of a layout document lie: one below the other; side by side with a rectangle as wide as
    // the row far below them; all at one spot, each on a page of its own; packed in blocks of small symbols, 150
    // to a page, every page alike so that the pages' symbols lie on top of each other; or as an icon library's
    // sheets, 600 icons to a page, every page alike: rows of icons whose tops lie up to 12 points apart, so that
    // the rows' reading order has frames that go before earlier ones.
    enum class ArtboardLayout {
        column,
        rowWithWideLayerFarAway,
        oneSpotOnSeparatePages,
        stackedSymbolSheets,
        unevenIconSheets
    };
    static constexpr std::size_t iconsPerSheet = 600;

    // About targetBytes of one page's JSON.
    static std::string page(std::size_t targetBytes, unsigned seed = 1);
    // An unpacked document (document.json, meta.json and pages/*.json) of about targetBytes of page JSON in folder,
    // each artboard holding up to groupsPerArtboard groups. Every page lays its artboards out alike, from the same
    // spot.
    static void writeDocument(const std::filesystem::path& folder, std::size_t targetBytes, std::size_t pageCount = 4,
                              std::size_t groupsPerArtboard = 8);
    // An unpacked document of artboardCount empty artboards laid out as given.
    static void writeLayoutDocument(const std::filesystem::path& folder, std::size_t artboardCount, ArtboardLayout layout);
    // An unpacked document of one page holding `count` artboards at one place, each with one rectangle: every
    // artboard overlaps all the others, so that the output grows with the square of the count.
    static void writeStackedArtboards(const std::filesystem::path& folder, std::size_t count);
    // An unpacked document of one artboard holding `depth` groups nested in each other, the innermost holding
    // `rectangles` rectangles; with `isExportable`, every group carries one PNG export format.
    static void writeNestedGroups(const std::filesystem::path& folder, std::size_t depth, std::size_t rectangles,
                                  bool isExportable);
    // An unpacked document of one artboard holding `depth` plain groups nested in each other, the innermost holding
    // `rectangles` rectangles of one solid fill, which every group's render frame covers.
    static void writeNestedPaintedRectangles(const std::filesystem::path& folder, std::size_t depth,
                                             std::size_t rectangles, const NestedPlaces& places = {});
    // An unpacked document of one artboard holding `depth` groups nested in each other, each holding a slice over the
    // whole group that exports its group only and, with `hasBitmaps`, a bitmap beside the slices that none of them
    // covers; the innermost group also holds `rectangles` rectangles.
    static void writeNestedGroupOnlySlices(const std::filesystem::path& folder, std::size_t depth,
                                           std::size_t rectangles, bool hasBitmaps);
    // An unpacked document of one artboard holding `count` slices and `count` bitmaps on the squares of a
    // checkerboard, 200 squares wide: each slice touches bitmaps along its edges and overlaps none.
    static void writeSlicesBesideBitmaps(const std::filesystem::path& folder, std::size_t count);
    // An unpacked document of one page holding `count` symbol masters at one spot and, far from them, three whose
    // tops lie 4 points apart in turn and whose lefts go the other way, so that reading them by rows goes round in
    // a circle.
    static void writePileOfSymbolMasters(const std::filesystem::path& folder, std::size_t count);
    // An unpacked document of `count` swatches of distinct colours, `count` shared layer styles whose one fill names
    // swatch i, `count` shared text styles in swatch i's colour and the font "A-X", font references under which
    // "A-X" is of the family "B" and "B-X" of the family "A", and one artboard holding `count` text layers, the
    // i-th of text style i, and `count` rectangles, the i-th of layer style i.
    static void writeSharedStyles(const std::filesystem::path& folder, std::size_t count);
    // An unpacked document of one artboard holding `depth` groups nested in each other, each of the same 300 by 300
    // frame with `shadowsPerGroup` enabled shadows, the innermost holding `rectangles` rectangles that fill it: every
    // rectangle takes the shadows of all the groups around it, depth times shadowsPerGroup of them.
    static void writeNestedShadowedGroups(const std::filesystem::path& folder, std::size_t depth,
                                          std::size_t shadowsPerGroup, std::size_t rectangles);
    // An unpacked document of one swatch whose name has `nameLength` characters and one artboard of `rectangles`
    // rectangles whose fill names it: every rectangle's colour takes the name.
    static void writeLongSwatchName(const std::filesystem::path& folder, std::size_t nameLength,
                                    std::size_t rectangles);
};

} // namespace bench
