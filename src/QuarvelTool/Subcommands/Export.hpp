#pragma once

#include "QuarvelTool/Controllers/SketchTool.hpp"
#include "QuarvelTool/Models/ExportingImageError.hpp"

#include "ModelKit/Design/Asset.hpp"
#include "ModelKit/Workspace/Barrel.hpp"
#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/Screen.hpp"
#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Design/VersionCollection.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace quarveltool {

class Logger;
struct SketchDirectives;

// Renders the images of the model that parse wrote through sketchtool, attaches them to the screens and components
// as image paths and assets, and writes those as export_output.json.
struct Export {
    using ExportingImageError = quarveltool::ExportingImageError;
    // Screens first, then components, each in the models file's order.
    using Collections = std::vector<std::shared_ptr<ModelKit::VersionCollection>>;
    // A collection's source identifier to the scale at which its collection image was requested.
    using DensityScaleByIdentifier = std::map<ModelKit::Identifier, double>;

    // The models file as parse writes it for artboards; its other keys are not read.
    struct ModelsFileContent {
        struct CodingKeys {
            static constexpr std::string_view screens = "screens", components = "components",
                                              exportIdentifierBySourceIdentifier = "exportIdentifierBySourceIdentifier";
        };

        std::vector<std::shared_ptr<ModelKit::Screen>> screens;
        std::vector<std::shared_ptr<ModelKit::Component>> components;
        std::map<std::string, std::string> exportIdentifierBySourceIdentifier;

        static ModelsFileContent decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

        Collections collections() const;
    };

    // What export_output.json holds.
    struct ExportArtboardsResponse {
        struct CodingKeys {
            static constexpr std::string_view screens = "screens", components = "components";
        };

        std::vector<std::shared_ptr<ModelKit::Screen>> screens;
        std::vector<std::shared_ptr<ModelKit::Component>> components;

        static ExportArtboardsResponse decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    struct OutputBody {
        struct CodingKeys {
            static constexpr std::string_view responseFilePath = "responseFilePath";
        };

        std::string responseFilePath;

        static OutputBody decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    // A rendered image's file name: identifier, "@", suffix, ".", extension.
    struct ExportRequestPathComponents {
        std::string identifier;
        std::string suffix;
        std::string formatDescription;

        bool operator==(const ExportRequestPathComponents&) const = default;
    };

    // An item that sketchtool renders at the export densities. Items are one per identifier: ordering looks at the
    // identifier alone, so a set keeps the first item inserted for an identifier, with its size.
    struct ExportableItemData {
        ModelKit::Identifier identifier;
        platform::Size size;

        bool operator<(const ExportableItemData& other) const { return identifier < other.identifier; }
    };

    // The renderings that one export run asks of sketchtool, and the scale of each collection image.
    struct ExportRequestPlan {
        std::vector<SketchTool::ExportRequest> requests;
        DensityScaleByIdentifier versionCollectionExportRequestDensityScaleByIdentifier;
    };

    static constexpr std::string_view commandName = "export";
    static constexpr std::string_view abstract = "Export assets from Sketch files.";
    static constexpr std::string_view failurePrefix = "Exporting assets from Sketch file failed with error ";
    static constexpr std::string_view outputFileName = "export_output.json";

    static constexpr std::array<double, 5> exportDensities{1, 1.5, 2, 3, 4};
    // Sketch renders no image of more pixels than this.
    static constexpr double pixelLimit = 1'000'000'000;
    static constexpr std::string_view versionCollectionSuffix = "versionCollection";
    static constexpr std::uintmax_t maximumImageFileSize = 8'000'000;
    // The layer identifier of the asset that stands for a whole exportable snapshot.
    static inline const ModelKit::Identifier assetSnapshotLayerIdentifier{"snapshot"};

    std::string filePath;
    std::string modelsFilePath;
    std::string directivesPath;
    std::string outputDirectoryPath;
    double densityScale = 1;
    ModelKit::Barrel::Kind platform = ModelKit::Barrel::Kind::base;
    double jpgQuality = 1;

    // Declares the command under the root; the parser runs it once it has read the arguments.
    static void setup(CLI::App& root);
    void run() const;

    // The density's name for the platform: "xhdpi" on android, "2x" elsewhere. Android names only its five
    // densities.
    static std::optional<std::string> description(std::optional<double> scale, ModelKit::Barrel::Kind barrelKind);
    // The density that any platform's name stands for.
    static std::optional<double> densityScaleFor(std::string_view name);
    // Reads a rendered image's file name; a name without exactly one "@" gives none.
    static std::optional<ExportRequestPathComponents> components(const std::filesystem::path& exportRequestPath);

    // The asset of the item whose images are named by the identifier, with every usable image among the paths as a
    // content. No image of that name logs an error; images that cannot be contents are left out, the too large
    // and the unmeasurable ones with a warning.
    static std::shared_ptr<ModelKit::Asset>
    asset(const ModelKit::Identifier& identifier, const std::optional<ModelKit::Identifier>& layerIdentifier,
          const std::string& name, const std::vector<std::filesystem::path>& exportRequestPaths, Logger& logger);

    // Gives every collection's latest snapshot its collection image and the assets of it and its exportable layers,
    // from the images in the output folder outside the export's work folder. A collection without a collection image
    // fails the matching there.
    static void matchAssets(const std::filesystem::path& outputDirectoryURL, const Collections& collections,
                            const DensityScaleByIdentifier& versionCollectionExportRequestDensityScaleByIdentifier,
                            ModelKit::Barrel::Kind platform, Logger& logger);

    // Sets every latest snapshot's density scale and decides what to render. A snapshot too large to render, or a
    // collection without a source identifier, fails before anything is rendered.
    static ExportRequestPlan
    exportRequests(const Collections& collections, double barrelDensityScale, const std::filesystem::path& fileURL,
                   ModelKit::Barrel::Kind platform,
                   const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier);

    // Renders what exportRequests decides into the output folder and returns the scale of each collection image.
    static DensityScaleByIdentifier
    exportAssets(const Collections& collections, double barrelDensityScale, const std::filesystem::path& fileURL,
                 const std::filesystem::path& outputDirectoryURL, const SketchDirectives& directives,
                 SketchTool& sketchTool, ModelKit::Barrel::Kind platform, double jpgQuality,
                 const std::map<std::string, std::string>& exportIdentifierBySourceIdentifier, Logger& logger);

    // The identifiers of the items that stay within the pixel limit at the scale; none when no item does.
    static std::optional<std::set<ModelKit::Identifier>>
    identifiersToCreateExportRequest(double scale, const std::set<ExportableItemData>& exportableItemData);

private:
    // "artboard" for a screen, "symbol" for a component: what the user selected in Sketch.
    static std::string selectionKindName(const ModelKit::VersionCollection& collection);
    static const ModelKit::Identifier& requireSourceIdentifier(const ModelKit::VersionCollection& collection);
    // The snapshot's flattened layers that are exportable, in draw order.
    static ModelKit::Snapshot::Layers exportableLayers(const ModelKit::Snapshot& snapshot);
    // The first image that can stand for the collection, or none.
    static std::optional<std::filesystem::path>
    collectionImagePath(const ModelKit::VersionCollection& collection, const std::vector<std::filesystem::path>& paths,
                        const DensityScaleByIdentifier& versionCollectionExportRequestDensityScaleByIdentifier,
                        ModelKit::Barrel::Kind platform);
    // The scale of the collection image: 2, or 1 for a snapshot too large for 2; one too large for 1 fails.
    static double versionCollectionExportRequestDensityScale(const ModelKit::VersionCollection& collection);

    std::filesystem::path exportArtboards(const SketchDirectives& directives, SketchTool& sketchTool,
                                          Logger& logger) const;
};

} // namespace quarveltool
