#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/VersionCollection.hpp"
#include "ModelKit/Design/VirtualComponentDump.hpp"
#include "ModelKit/Workspace/Barrel.hpp"
#include "QuarvelKit/FontProvider.hpp"
#include "QuarvelKit/Models/Path.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"
#include "QuarvelKit/Models/Sketch/Page.hpp"
#include "QuarvelKit/Models/Source.hpp"
#include "QuarvelKit/QuarvelOptions.hpp"
#include "QuarvelKit/QuarvelSortKind.hpp"

#include <array>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace QuarvelKit {

// The converter: it loads one Sketch document and turns it into the design model's screens and components, colours
// and candidate text styles. The loaded document is never changed; every result is computed anew from it.
//
// Each step of the conversion keeps its members in a group below and defines them in a source file of its own
// (Quarvel.cpp holds the set-up, the constants and the collection names; QuarvelSelection.cpp the selection).
class Quarvel {
public:
    using Options = QuarvelOptions;
    using SortKind = QuarvelSortKind;
    using ArtboardNamesByIdentifier = Source::ArtboardNamesByIdentifier;
    using LibraryNamesBySymbolIdentifier = std::unordered_map<std::string, std::string>;

    // ---- Constants shared by the steps ----

    // The name of whatever would otherwise come out unnamed.
    static constexpr std::string_view name = "Untitled";
    // Marks a layer taken without its sublayers; never part of a name.
    static constexpr std::string_view excludeSublayersPrefix = "-g-";
    // Text runs in these fonts are passed over when runs are matched to shared text styles.
    static constexpr std::array<std::string_view, 1> excludedFontNames = {"AppleColorEmoji"};
    // The prototype destination that means the previous screen.
    static constexpr std::string_view previousDestinationArtboardIdentifier = "back";
    // Between family and weight in adjusted font names.
    static constexpr std::string_view fontWeightSeparator = "-";

    // ---- Set-up ----

    // Loads the document at once; a file that cannot be read or does not decode fails with the platform's own
    // error, unchanged. Library documents load on first use. Variable fonts are looked up among the installed fonts.
    Quarvel(const Path& documentPath, std::vector<std::shared_ptr<const Path>> libraryPaths,
            std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier, Options options, SortKind sortKind);
    // The same with another font service, for conversions that must not depend on the machine's fonts.
    Quarvel(const Path& documentPath, std::vector<std::shared_ptr<const Path>> libraryPaths,
            std::optional<ArtboardNamesByIdentifier> artboardNamesByIdentifier, Options options, SortKind sortKind,
            std::shared_ptr<const FontProvider> fontProvider);

    Quarvel(const Quarvel&) = delete;
    Quarvel& operator=(const Quarvel&) = delete;

    const Source& defaultSource() const { return *defaultSource_; }
    const std::vector<std::shared_ptr<const Path>>& libraryPaths() const { return libraryPaths_; }
    Options options() const { return options_; }
    SortKind sortKind() const { return sortKind_; }
    // The library that each symbol master copied into the document came from, by symbol identifier.
    const LibraryNamesBySymbolIdentifier& libraryNamesBySymbolIdentifier() const {
        return libraryNamesBySymbolIdentifier_;
    }
    const FontProvider& fontProvider() const { return *fontProvider_; }

    // ---- Results, for the parse command; none of them fails ----

    struct VersionCollectionsAndVirtualComponents {
        std::vector<std::shared_ptr<ModelKit::VersionCollection>> versionCollections;
        std::vector<std::shared_ptr<ModelKit::VirtualComponentDump::Component>> virtualComponents;
        std::map<std::string, std::string> exportIdentifierBySourceIdentifier;
    };

    // The page-level driver: a screen or component for each requested artboard, symbol master or frame group, in
    // the order of the sort kind, with the symbols met behind detached instances and the artboards' export
    // identifiers. Built with the page-level driver.
    VersionCollectionsAndVirtualComponents
    versionCollectionsAndVirtualComponents(const std::vector<std::string>& identifiers,
                                           const std::optional<std::string>& shareIdentifier,
                                           const std::optional<std::string>& sourceFileName) const;
    // Every layer of the loaded pages, sublayers included.
    std::size_t layerCount() const;
    // The same driver in steps, so that a caller can write and release each screen or component before the next one
    // is converted: the collections are selected, made without their layer trees and put in order first, and each
    // one's tree is converted when it is asked for, in any order. The results are those of the call above.
    class PageLevelConversion {
    public:
        ~PageLevelConversion();
        PageLevelConversion(PageLevelConversion&&) noexcept;
        PageLevelConversion& operator=(PageLevelConversion&&) noexcept;

        // The screens and components in the order of the sort kind; each holds its layers once converted.
        const std::vector<std::shared_ptr<ModelKit::VersionCollection>>& versionCollections() const;
        // Converts the layer tree of the collection at this place of the order, once. Each place is converted
        // before it is released and never after: converting a released place is a programming error that ends the
        // process.
        void convert(std::size_t position);
        // Lets the collection at this place go, once it is converted or not needed; it stays listed as null.
        void release(std::size_t position);
        // Layers copied into artboards: how many, and what they write at least where they all show
        // (OutputBudget::leastTreeTextSize).
        struct LayerCopies {
            std::size_t count = 0;
            std::size_t textSize = 0;
        };
        // The layers converting the artboards copies in from the layers beside them on their pages: each overlapping
        // layer with all its sublayers, once for every artboard it overlaps. Counted in the order of the selection,
        // only up to the first artboard that takes the count or the size past its limit. Artboards stacked on one
        // another copy each other, so these copies grow with the square of the artboards while the document grows
        // with their number. The pages' indexes of overlapping layers are kept for the conversion.
        LayerCopies overlappingLayerCopies(const LayerCopies& limits);
        // The symbols met behind detached instances, in the order of the selection; complete once every collection
        // is converted.
        std::vector<std::shared_ptr<ModelKit::VirtualComponentDump::Component>> virtualComponents() const;
        const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier() const;

    private:
        friend class Quarvel;
        struct State;
        explicit PageLevelConversion(std::unique_ptr<State> state);
        std::unique_ptr<State> state_;
    };

    // The design layers and links of all the trees converted may write at most `outputBytes`: converting fails with a
    // platform::json::TextLimitError as soon as what they write at least (OutputBudget) passes it, and the conversion
    // is not to be used any further.
    PageLevelConversion pageLevelConversion(const std::vector<std::string>& identifiers,
                                            const std::optional<std::string>& shareIdentifier,
                                            const std::optional<std::string>& sourceFileName,
                                            std::size_t outputBytes = std::numeric_limits<std::size_t>::max()) const;
    // The document's colours and candidate text styles, each listed once. Built with the document colours and text
    // styles. Each list may write at most `outputBytes`: building it fails with a platform::json::TextLimitError as
    // soon as what the colours or text styles it keeps write at least (OutputBudget) passes it.
    std::vector<std::shared_ptr<ModelKit::Color>>
    colors(std::size_t outputBytes = std::numeric_limits<std::size_t>::max()) const;
    std::vector<ModelKit::Barrel::CandidateTextStyle>
    textStyles(std::size_t outputBytes = std::numeric_limits<std::size_t>::max()) const;

    // ---- Selection ----

    // The layers selected on one page, in selection order.
    struct PageLayers {
        const Page& page;
        std::vector<std::shared_ptr<const Layer>> layers;
    };

    // The artboards, symbol masters and frame or graphic groups whose identifiers are requested, one entry per
    // page in page order. Top-level layers are searched first; when some requested identifier is not among them,
    // the whole selection is made again at any depth (artboards are never searched below). Identifiers that match
    // nothing are dropped silently.
    static std::vector<PageLayers> versionCollectionLayers(const std::vector<std::string>& identifiers,
                                                           const std::vector<Page>& pages);

    // ---- Names ----

    // The name of a screen or component: the layer's name without the "-g-" prefix, reduced to its last path
    // component when asked, cut to 100 UTF-16 code units (a cut that would split a character outside the basic plane
    // falls before it), and "Untitled" when nothing remains.
    static std::string versionCollectionName(const Layer& layer, bool usingLastPathComponent);

private:
    std::shared_ptr<const Source> defaultSource_;
    std::vector<std::shared_ptr<const Path>> libraryPaths_;
    Options options_;
    SortKind sortKind_;
    LibraryNamesBySymbolIdentifier libraryNamesBySymbolIdentifier_;
    std::shared_ptr<const FontProvider> fontProvider_;
};

} // namespace QuarvelKit
