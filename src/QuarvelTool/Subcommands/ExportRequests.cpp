/*
 * Plans a document's image renders and hands them to SketchTool. The collections and their
 * exportable layers are first sorted into ExportGroups, and the groups are then turned into
 * requests, collection images before assets. Because the groups span all collections, one request
 * can cover many identifiers that share a scale, format and suffix. A collection too large even at
 * scale 1 throws while the groups are being filled, so nothing is rendered. The caller gets back
 * the scale chosen for each collection.
 */
#include "QuarvelTool/Models/SketchDirectives.hpp"
#include "QuarvelTool/Subcommands/Export.hpp"

namespace quarveltool {

namespace {

using ExportRequest = SketchTool::ExportRequest;
using Formats = ExportRequest::Formats;
using ModelKit::Identifier;

// What is to be rendered, gathered over all collections. Every item comes from the one document of the run.
struct ExportGroups {
    // Keyed by request scale, which is 2 or 1, so at most two requests come from here.
    std::map<double, std::set<Identifier>> collectionImages;
    std::set<Export::ExportableItemData> exportableItems;
    std::set<Export::ExportableItemData> bitmapItems;
    // Sizes are not kept, since SVG and PDF requests are not checked against the pixel limit.
    std::set<Identifier> vectorItems;

    void insertItem(const Export::ExportableItemData& item, bool exportsBitmap) {
        exportableItems.insert(item);
        if (exportsBitmap) {
            bitmapItems.insert(item);
        } else {
            vectorItems.insert(item.identifier);
        }
    }
};

// A source without a mapping keeps its own identifier; two sources mapped to the same export
// identifier collapse into one entry.
std::set<Identifier> exportIdentifiers(const std::set<Identifier>& sourceIdentifiers,
                                       const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier) {
    std::set<Identifier> identifiers;
    for (const auto& sourceIdentifier : sourceIdentifiers) {
        auto found = exportIdentifierBySourceIdentifier.find(std::string(sourceIdentifier.rawValue()));
        identifiers.insert(found == exportIdentifierBySourceIdentifier.end() ? sourceIdentifier
                                                                             : Identifier(found->second));
    }
    return identifiers;
}

void appendCollectionImageRequests(const ExportGroups& groups,
                                   const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier,
                                   const std::string& documentPath, std::vector<ExportRequest>& requests) {
    for (const auto& [scale, sourceIdentifiers] : groups.collectionImages) {
        requests.push_back({exportIdentifiers(sourceIdentifiers, exportIdentifierBySourceIdentifier), scale,
                            Formats::png, std::string(Export::versionCollectionSuffix), documentPath, true});
    }
}

void appendAssetRequests(const ExportGroups& groups, double barrelDensityScale, ModelKit::Barrel::Kind platform,
                         const std::string& documentPath, std::vector<ExportRequest>& requests) {
    double inverseDensityScale = 1 / barrelDensityScale;
    for (double density : Export::exportDensities) {
        auto suffix = *Export::description(density, platform);
        // Equals density / barrelDensityScale: for a barrel scale of 2, density 1 gives 0.5 / 1 =
        // 0.5 and density 4 gives 0.5 / 0.25 = 2.
        double scale = inverseDensityScale / (1 / density);
        if (auto identifiers = Export::identifiersToCreateExportRequest(scale, groups.exportableItems)) {
            requests.push_back({std::move(*identifiers), scale, Formats::png, suffix, documentPath, false});
        }
        if (auto identifiers = Export::identifiersToCreateExportRequest(scale, groups.bitmapItems)) {
            requests.push_back({std::move(*identifiers), scale, Formats::jpg, suffix, documentPath, false});
        }
        // Must stay below the PNG and JPG requests, as it ends the work for this density.
        if (groups.vectorItems.empty()) {
            continue;
        }
        // The scale is exactly 1 here. A barrel scale that is not among exportDensities yields no
        // SVG.
        if (density == barrelDensityScale) {
            requests.push_back({groups.vectorItems, scale, Formats::svg, suffix, documentPath, false});
        }
        if (density == 1) {
            requests.push_back({groups.vectorItems, scale, Formats::pdf, suffix, documentPath, false});
        }
    }
}

} // namespace

Export::ExportRequestPlan
Export::exportRequests(const Collections& collections, double barrelDensityScale, const std::filesystem::path& fileURL,
                       ModelKit::Barrel::Kind platform,
                       const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier) {
    ExportGroups groups;
    ExportRequestPlan plan;
    for (const auto& collection : collections) {
        const auto& sourceIdentifier = requireSourceIdentifier(*collection);
        const auto& snapshot = collection->latestVersion()->snapshot();
        // Writes through to the caller's snapshots although the collections are passed as const,
        // and the value stays set even if a later collection throws.
        snapshot->densityScale = barrelDensityScale;

        // Computed before the isExportable check, so an oversized collection ends the run even if
        // it would be rendered as an asset.
        double scale = versionCollectionExportRequestDensityScale(*collection);
        plan.versionCollectionExportRequestDensityScaleByIdentifier.insert_or_assign(sourceIdentifier, scale);

        if (snapshot->isExportable) {
            groups.insertItem({sourceIdentifier, snapshot->size}, snapshot->exportsBitmap);
        } else {
            groups.collectionImages[scale].insert(sourceIdentifier);
        }
        for (const auto& layer : exportableLayers(*snapshot)) {
            // The layer's own export identifier wins. The identifier map is applied to collection
            // images only, not to these items.
            groups.insertItem({layer->sketchExportIdentifier.value_or(layer->sourceIdentifier), layer->frame.size},
                              layer->exportsBitmap);
        }
    }
    auto documentPath = fileURL.string();
    appendCollectionImageRequests(groups, exportIdentifierBySourceIdentifier, documentPath, plan.requests);
    appendAssetRequests(groups, barrelDensityScale, platform, documentPath, plan.requests);
    return plan;
}

double Export::versionCollectionExportRequestDensityScale(const ModelKit::VersionCollection& collection) {
    const auto& size = collection.latestVersion()->snapshot()->size;
    // Scale 2 doubles both sides, hence the factor 4: 1,000 by 500 counts as 2,000,000 pixels here
    // and as 500,000 in the next check.
    if (4 * size.width * size.height <= pixelLimit) {
        return 2;
    }
    if (size.width * size.height <= pixelLimit) {
        return 1;
    }
    throw ExportingImageError("Selected " + selectionKindName(collection) + " \u201C" + collection.name +
                                  "\u201D is too large to export. Due to a limitation in Sketch, it\u2019s only "
                                  "possible to export artboards smaller than 30,000 px \u2A09 30,000 px.",
                              ExportingImageError::Kind::tooLarge);
}

Export::DensityScaleByIdentifier
Export::exportAssets(const Collections& collections, double barrelDensityScale, const std::filesystem::path& fileURL,
                     const std::filesystem::path& outputDirectoryURL, const SketchDirectives& directives,
                     SketchTool& sketchTool, ModelKit::Barrel::Kind platform, double jpgQuality,
                     const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier, Logger& logger) {
    auto plan = exportRequests(collections, barrelDensityScale, fileURL, platform, exportIdentifierBySourceIdentifier);
    sketchTool.exportLayers(plan.requests, directives.sketchVersion, jpgQuality, outputDirectoryURL,
                            exportIdentifierBySourceIdentifier, logger);
    // Without the explicit move the map would be copied, since a member of a local is not moved
    // implicitly on return.
    return std::move(plan.versionCollectionExportRequestDensityScaleByIdentifier);
}

std::optional<std::set<Identifier>>
Export::identifiersToCreateExportRequest(double scale, const std::set<ExportableItemData>& exportableItemData) {
    std::set<Identifier> identifiers;
    for (const auto& item : exportableItemData) {
        // At scale 1.5, 100 by 50 gives 150 * 50 * 1.5 = 11,250 pixels. Items over the limit are
        // left out without an error, whereas an oversized collection throws.
        if (((item.size.width * scale) * item.size.height) * scale <= pixelLimit) {
            identifiers.insert(item.identifier);
        }
    }
    // Returning nullopt lets the caller skip the request instead of sending one without
    // identifiers.
    if (identifiers.empty()) {
        return std::nullopt;
    }
    return identifiers;
}

} // namespace quarveltool
