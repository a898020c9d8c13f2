/*
 * Writes test documents as JSON text, converts them, and renders the results as short texts to
 * compare. The layer builders all end in layerObject, which fills in the members a layer needs
 * unless the caller gave them. ConversionFixture writes the pages and the document to an unpacked
 * folder and builds a new converter for each conversion. The functions that read a single snapshot
 * share onlySnapshot, which insists on exactly one collection.
 */
#include "QuarvelKit/Support/ConversionFixtures.hpp"

#include "ModelKit/Design/Snapshot.hpp"
#include "QuarvelKit/Support/FixedFontProvider.hpp"

#include <fmt/format.h>

#include <stdexcept>

namespace QuarvelKitTests {

using QuarvelKit::Quarvel;

namespace {

// A plain text search for the quoted key with a colon directly after it, so a key written with a
// space before the colon is not noticed and its default is added as well.
bool hasMember(std::string_view members, std::string_view key) {
    return members.find(fmt::format(R"("{}":)", key)) != std::string_view::npos;
}

// Whether the background colour is exported is required of artboards and symbol masters.
std::string artboardMembers(std::string_view layers, std::string_view members) {
    // Leaves the default out when the caller sets the key, so that it does not appear twice in the
    // object.
    auto exportsBackground =
        hasMember(members, "includeBackgroundColorInExport") ? "" : R"(, "includeBackgroundColorInExport": false)";
    return fmt::format(R"({}, "layers": [{}])", exportsBackground, layers);
}

// The name and the flags a layer must have, unless the members give them.
std::string defaultMembers(std::string_view identifier, std::string_view members) {
    std::string defaults;
    if (!hasMember(members, "name")) {
        defaults += fmt::format(R"(, "name": "{}")", identifier);
    }
    for (std::string_view flag : {"isVisible", "isFlippedHorizontal", "isFlippedVertical"}) {
        if (!hasMember(members, flag)) {
            // The comparison is printed as true or false: layers are visible by default and not
            // flipped.
            defaults += fmt::format(R"(, "{}": {})", flag, flag == "isVisible");
        }
    }
    return defaults;
}

// The defaults are chosen by the layer's own members only, not by those of its sublayers.
std::string layerObject(std::string_view layerClass, std::string_view identifier, Frame frame,
                        std::string_view ownMembers, std::string_view sublayers) {
    // The last three pieces are joined without separators because each brings its own leading
    // comma or is empty. Doubled braces stand for literal ones.
    return fmt::format(R"({{"_class": "{}", "do_objectID": "{}",
        "frame": {{"_class": "rect", "x": {}, "y": {}, "width": {}, "height": {}}}{}{}{}}})",
                       layerClass, identifier, frame.x, frame.y, frame.width, frame.height,
                       defaultMembers(identifier, ownMembers), ownMembers, sublayers);
}

} // namespace

std::string sketchLayer(std::string_view layerClass, std::string_view identifier, Frame frame,
                        std::string_view members) {
    return layerObject(layerClass, identifier, frame, members, "");
}

std::string artboard(std::string_view identifier, Frame frame, std::string_view layers, std::string_view members) {
    // The sublayers go in apart from the members. Were they joined, the "name" of a nested layer
    // would be taken for the artboard's own and its default name would go missing.
    return layerObject("artboard", identifier, frame, members, artboardMembers(layers, members));
}

std::string symbolMaster(std::string_view identifier, std::string_view symbolIdentifier, Frame frame,
                         std::string_view layers, std::string_view members) {
    // The symbol identifier travels with the sublayers and so takes no part in choosing defaults.
    return layerObject("symbolMaster", identifier, frame, members,
                       fmt::format(R"(, "symbolID": "{}"{})", symbolIdentifier, artboardMembers(layers, members)));
}

std::string group(std::string_view identifier, Frame frame, std::string_view layers, std::string_view members) {
    return layerObject("group", identifier, frame, members, fmt::format(R"(, "layers": [{}])", layers));
}

std::string rectangle(std::string_view identifier, Frame frame, std::string_view members) {
    return sketchLayer("rectangle", identifier, frame, fmt::format(R"(, "points": []{})", members));
}

std::string page(std::string_view identifier, std::string_view layers) {
    return fmt::format(R"({{"_class": "page", "do_objectID": "{}", "name": "Page {}", "layers": [{}]}})", identifier,
                       identifier, layers);
}

// Has no leading comma, unlike the member builders, so that several records can be joined inside
// one "userInfo" object.
std::string tindrelRecord(std::string_view record) {
    return fmt::format(R"("{}": {})", QUARVEL_REVERSE_DNS_PREFIX ".sketchPlugin.Tindrel", record);
}

std::string userInfoMember(std::string_view records) {
    return fmt::format(R"(, "userInfo": {{{}}})", records);
}

std::string tindrelMember(std::string_view record) {
    return userInfoMember(tindrelRecord(record));
}

std::string flowMember(std::string_view destinationArtboardIdentifier) {
    return fmt::format(R"(, "flow": {{"_class": "MSImmutableFlowConnection", "destinationArtboardID": "{}"}})",
                       destinationArtboardIdentifier);
}

// Files are named by position, P1, P2 and so on, whatever identifier the page's JSON holds. The
// name is kept without its extension, the form in which path passes it on.
ConversionFixture::ConversionFixture(const std::vector<std::string>& pages, std::string_view documentMembers) {
    for (std::size_t index = 0; index < pages.size(); ++index) {
        pageFiles_.push_back(fmt::format("P{}", index + 1));
        document_.writePage(pageFiles_.back() + ".json", pages[index]);
    }
    // The members are wrapped in braces here, so the caller passes them bare and without a leading
    // comma.
    document_.writeDocument(fmt::format("{{{}}}", documentMembers));
}

std::shared_ptr<const QuarvelKit::Path> ConversionFixture::path() const {
    return QuarvelKit::Path::make(QuarvelKit::DocumentKind::normal(), document_.sketchFile(), document_.directory(),
                                  QuarvelKit::Path::Page::identifiers(pageFiles_));
}

std::unique_ptr<Quarvel> ConversionFixture::converter(QuarvelKit::QuarvelOptions options,
                                                      Quarvel::SortKind sortKind) const {
    return std::make_unique<Quarvel>(*path(), std::vector<std::shared_ptr<const QuarvelKit::Path>>{}, std::nullopt,
                                     options, sortKind, std::make_shared<FixedFontProvider>());
}

// Each call loads the document again through a converter of its own, so conversions of one fixture
// share no converter state.
Quarvel::VersionCollectionsAndVirtualComponents ConversionFixture::convert(const std::vector<std::string>& identifiers,
                                                                           QuarvelKit::QuarvelOptions options,
                                                                           Quarvel::SortKind sortKind) const {
    return converter(options, sortKind)
        ->versionCollectionsAndVirtualComponents(identifiers, std::nullopt, std::nullopt);
}

namespace {

// Throws rather than picking one when a test converts to no collection or to several. It returns a
// reference, so callers finish with it while the result is still alive.
const ModelKit::Snapshot& onlySnapshot(const Quarvel::VersionCollectionsAndVirtualComponents& result) {
    if (result.versionCollections.size() != 1) {
        throw std::logic_error(fmt::format("{} collections instead of one", result.versionCollections.size()));
    }
    return *result.versionCollections.front()->latestVersion()->snapshot();
}

// Layers of one level are separated by spaces and groups recurse in braces: a group G holding A
// and B reads G@...{A@... B@...}, and an empty group ends in {}.
std::string outline(const std::vector<std::shared_ptr<ModelKit::Layer>>& layers) {
    std::string text;
    for (const auto& layer : layers) {
        if (!text.empty()) {
            text += " ";
        }
        const auto& frame = layer->frame;
        text += fmt::format("{}@{},{},{}x{}", layer->name.view(), frame.origin.x, frame.origin.y, frame.size.width,
                            frame.size.height);
        // A layer may have no kind, which is checked before asking whether it is a group.
        const auto* group = layer->kind() ? layer->kind()->asGroup() : nullptr;
        if (group) {
            text += "{" + outline(group->layers) + "}";
        }
    }
    return text;
}

} // namespace

std::string outline(const Quarvel::VersionCollectionsAndVirtualComponents& result) {
    const auto& layers = onlySnapshot(result).layers();
    // A snapshot without a layer list and one with an empty list both give an empty text;
    // layersJson encodes the list itself.
    return layers ? outline(*layers) : std::string();
}

std::string layersJson(const Quarvel::VersionCollectionsAndVirtualComponents& result) {
    return importJson(onlySnapshot(result).layers());
}

std::string linksJson(const Quarvel::VersionCollectionsAndVirtualComponents& result) {
    return importJson(onlySnapshot(result).links);
}

std::vector<std::string> collectionNames(const Quarvel::VersionCollectionsAndVirtualComponents& result) {
    std::vector<std::string> names;
    for (const auto& collection : result.versionCollections) {
        names.push_back(collection->name);
    }
    return names;
}

} // namespace QuarvelKitTests
