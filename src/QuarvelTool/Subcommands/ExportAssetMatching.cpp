/*
 * Turns the image files in the output folder into collection images and assets on each
 * collection's latest snapshot, relying on nothing but the file names to tell which item and
 * density an image belongs to. matchAssets lists, sorts and filters the paths once, then uses that
 * same list for every collection: collectionImagePath picks the one image that stands for the
 * collection, and asset gathers the contents for the snapshot and its exportable layers. Both go
 * through components, which splits a name into identifier, suffix and format. Rendering must have
 * finished first, and the scale map must describe that rendering, since it decides which density
 * name is looked for. The snapshots are changed in place, so a collection that throws leaves the
 * earlier ones already updated.
 */
#include "QuarvelTool/Extensions/FileManager.hpp"
#include "QuarvelTool/Extensions/NumberFormatter.hpp"
#include "QuarvelTool/Logger.hpp"
#include "QuarvelTool/Subcommands/Export.hpp"

#include <algorithm>
#include <utility>

namespace quarveltool {

namespace {

using ModelKit::Asset;
using ModelKit::Identifier;

using DensityNames = std::array<std::pair<double, std::string_view>, 5>;

// Densities are looked up by exact equality, which works because 1, 1.5, 2, 3 and 4 are all exact
// as doubles. No name occurs in both tables, so a name can be resolved without knowing the
// platform.
constexpr DensityNames androidDensityNames{{{1, "mdpi"}, {1.5, "hdpi"}, {2, "xhdpi"}, {3, "xxhdpi"}, {4, "xxxhdpi"}}};
constexpr DensityNames otherDensityNames{{{1, "1x"}, {1.5, "1.5x"}, {2, "2x"}, {3, "3x"}, {4, "4x"}}};

std::optional<double> densityNamed(const DensityNames& names, std::string_view name) {
    auto found = std::find_if(names.begin(), names.end(), [&](const auto& entry) { return entry.second == name; });
    if (found == names.end()) {
        return std::nullopt;
    }
    return found->first;
}

// Names of another identifier, even one that begins with this identifier, belong to another item.
bool isNamedBy(const std::filesystem::path& path, const Identifier& identifier) {
    auto components = Export::components(path);
    return components && components->identifier == identifier.rawValue();
}

// Gives null for a file that cannot be a content. A collection image, an unknown density or an
// unknown format is passed over silently, because such files may rightly share the item's
// identifier; only the size checks log a warning.
std::shared_ptr<Asset::Content> content(const std::filesystem::path& path, Logger& logger) {
    auto components = Export::components(path);
    if (!components || components->suffix == Export::versionCollectionSuffix) {
        return nullptr;
    }
    auto density = Export::densityScaleFor(components->suffix);
    if (!density) {
        return nullptr;
    }
    // The overload with an error code does not throw, so a file that vanished since the folder was
    // listed costs one content and not the whole export.
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error) {
        logger.logWarning("Ignoring asset content without image size", "");
        return nullptr;
    }
    // The limit itself is allowed: 8000000 bytes pass, 8000001 do not.
    if (size > Export::maximumImageFileSize) {
        logger.logWarning("Ignoring asset content image with size " + std::to_string(size), "");
        return nullptr;
    }
    // Only the formats sketchtool was asked for are contents; any other file was not rendered by the export.
    auto format = platform::json::fromRawValue<Asset::Content::Format>(std::string_view(components->formatDescription));
    if (!format) {
        return nullptr;
    }
    auto result = Asset::Content::make(std::nullopt, density, format);
    result->imagePath = path.string();
    return result;
}

// Returns the first match in the order of the paths, so the result is only stable because
// matchAssets sorts them. Just PNG files qualify, even where the same density also exists in
// another format.
std::optional<std::filesystem::path> firstCollectionImage(const std::vector<std::filesystem::path>& paths,
                                                          const Identifier& sourceIdentifier,
                                                          const std::string& suffix) {
    auto found = std::find_if(paths.begin(), paths.end(), [&](const auto& path) {
        auto components = Export::components(path);
        return components && components->identifier == sourceIdentifier.rawValue() && components->suffix == suffix &&
               components->formatDescription == SketchTool::ExportRequest::Formats::png.description();
    });
    if (found == paths.end()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace

// With a scale of 1.5 this gives "hdpi" on android and "1.5x" elsewhere. A scale of 2.5 has no
// android name and gives none there.
std::optional<std::string> Export::description(std::optional<double> scale, ModelKit::Barrel::Kind barrelKind) {
    if (!scale) {
        return std::nullopt;
    }
    if (barrelKind == ModelKit::Barrel::Kind::android) {
        auto found = std::find_if(androidDensityNames.begin(), androidDensityNames.end(),
                                  [&](const auto& entry) { return entry.first == *scale; });
        if (found == androidDensityNames.end()) {
            return std::nullopt;
        }
        return std::string(found->second);
    }
    auto text = NumberFormatter::maxOneFractionDecimal.string(*scale);
    // A negative scale close to zero can be formatted as "-0"; the sign is dropped so that the
    // name reads "0x".
    if (text == "-0") {
        text = "0";
    }
    return text + "x";
}

// Accepts both forms whatever the platform: "xhdpi" and "2x" each give 2. The match is on the
// whole text, so "2.0x" gives none.
std::optional<double> Export::densityScaleFor(std::string_view name) {
    if (auto density = densityNamed(androidDensityNames, name)) {
        return density;
    }
    return densityNamed(otherDensityNames, name);
}

std::optional<Export::ExportRequestPathComponents> Export::components(const std::filesystem::path& exportRequestPath) {
    auto fileName = exportRequestPath.filename();
    auto base = fileName.stem().string();
    auto at = base.find('@');
    if (at == std::string::npos || base.find('@', at + 1) != std::string::npos) {
        return std::nullopt;
    }
    auto extension = fileName.extension().string();
    // The extension includes its dot, which is removed here; a name without an extension gets an
    // empty format.
    auto formatDescription = extension.empty() ? extension : extension.substr(1);
    return ExportRequestPathComponents{base.substr(0, at), base.substr(at + 1), std::move(formatDescription)};
}

std::shared_ptr<Asset> Export::asset(const Identifier& identifier, const std::optional<Identifier>& layerIdentifier,
                                     const std::string& name,
                                     const std::vector<std::filesystem::path>& exportRequestPaths, Logger& logger) {
    std::vector<std::shared_ptr<Asset::Content>> contents;
    // Tells an item with no image at all, which is an error, from one whose images were all
    // unusable, which is not logged again here. Both give null.
    bool hasImage = false;
    for (const auto& path : exportRequestPaths) {
        if (!isNamedBy(path, identifier)) {
            continue;
        }
        hasImage = true;
        if (auto made = content(path, logger)) {
            contents.push_back(std::move(made));
        }
    }
    if (!hasImage) {
        logger.logError("Exporting image for layer \u201C" + name + "\u201D in failed", "");
        return nullptr;
    }
    if (contents.empty()) {
        return nullptr;
    }
    return Asset::make(Identifier::local(), name, name, layerIdentifier.value_or(identifier), false,
                       std::move(contents), false);
}

void Export::matchAssets(const std::filesystem::path& outputDirectoryURL, const Collections& collections,
                         const DensityScaleByIdentifier& versionCollectionExportRequestDensityScaleByIdentifier,
                         ModelKit::Barrel::Kind platform, Logger& logger) {
    // The work folder holds what sketchtool left and the earlier images this run replaced, none of them this run's.
    auto paths = FileManager::paths(outputDirectoryURL, SketchTool::workDirectory(outputDirectoryURL));
    // The order decides which image wins and the order of every asset's contents, so it must not be the file
    // system's.
    std::sort(paths.begin(), paths.end());
    // Only regular files are images: a link named like one would hand whatever it points to on as an asset.
    std::erase_if(paths, [&logger](const auto& path) {
        // symlink_status looks at the link itself, not its target. If the status cannot be read,
        // the type is not regular and the path is dropped too.
        std::error_code error;
        if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::regular) {
            return false;
        }
        // Folders and other entries whose names do not parse as image names are dropped without a
        // warning.
        if (Export::components(path)) {
            logger.logWarning("Ignoring \u201C" + path.string() +
                                  "\u201D, which is named like an image but is not "
                                  "a regular file",
                              "");
        }
        return true;
    });
    for (const auto& collection : collections) {
        const auto& sourceIdentifier = requireSourceIdentifier(*collection);
        const auto& snapshot = collection->latestVersion()->snapshot();
        auto imagePath =
            collectionImagePath(*collection, paths, versionCollectionExportRequestDensityScaleByIdentifier, platform);
        if (!imagePath) {
            throw ExportingImageError("Exporting image for " + selectionKindName(*collection) + " \u201C" +
                                          collection->name + "\u201D failed.",
                                      ExportingImageError::Kind::unusual);
        }
        snapshot->imagePath = imagePath->string();

        ModelKit::Snapshot::Assets assets;
        // This asset is looked up by the collection's source identifier but filed under the fixed
        // snapshot identifier, and it comes before those of the layers.
        if (snapshot->isExportable) {
            if (auto made = asset(sourceIdentifier, assetSnapshotLayerIdentifier, collection->name, paths, logger)) {
                assets.push_back(std::move(made));
            }
        }
        for (const auto& layer : exportableLayers(*snapshot)) {
            // Several layers can share a source identifier; the first one that yields an asset
            // wins. A layer that yielded none does not block a later one with the same identifier.
            bool hasAsset = std::any_of(assets.begin(), assets.end(), [&](const auto& existing) {
                return existing->layerIdentifier == layer->sourceIdentifier;
            });
            if (hasAsset) {
                continue;
            }
            auto identifier = layer->sketchExportIdentifier.value_or(layer->sourceIdentifier);
            if (auto made = asset(identifier, layer->sourceIdentifier, layer->name.str(), paths, logger)) {
                assets.push_back(std::move(made));
            }
        }
        snapshot->setAssets(std::move(assets));
    }
}

std::optional<std::filesystem::path>
Export::collectionImagePath(const ModelKit::VersionCollection& collection,
                            const std::vector<std::filesystem::path>& paths,
                            const DensityScaleByIdentifier& versionCollectionExportRequestDensityScaleByIdentifier,
                            ModelKit::Barrel::Kind platform) {
    const auto& sourceIdentifier = requireSourceIdentifier(collection);
    auto scale = versionCollectionExportRequestDensityScaleByIdentifier.find(sourceIdentifier);
    // Without a recorded scale no image was requested for the collection; matchAssets turns the
    // empty result into a failure.
    if (scale == versionCollectionExportRequestDensityScaleByIdentifier.end()) {
        return std::nullopt;
    }
    // An exportable snapshot has no image of its own: its PNG at the density of its scale stands for it. What this
    // run rendered for the collection is looked for first, so that an image left by an earlier run never wins.
    auto densityName = description(scale->second, platform);
    bool isExportable = collection.latestVersion()->snapshot()->isExportable;
    // Suffixes in order of preference. At scale 2 outside android, an exportable snapshot tries
    // "2x" and then "versionCollection", any other snapshot the reverse. If the scale has no name,
    // only "versionCollection" is tried.
    std::vector<std::string> suffixes;
    if (isExportable && densityName) {
        suffixes.push_back(*densityName);
    }
    suffixes.emplace_back(versionCollectionSuffix);
    if (!isExportable && densityName) {
        suffixes.push_back(*densityName);
    }
    // The suffix is the outer loop, so a preferred suffix wins even when a file with the other one
    // sorts earlier.
    for (const auto& suffix : suffixes) {
        if (auto path = firstCollectionImage(paths, sourceIdentifier, suffix)) {
            return path;
        }
    }
    return std::nullopt;
}

} // namespace quarveltool
