#pragma once

#include "ModelKit/Design/Asset.hpp"
#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Grid.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/Layer.hpp"
#include "ModelKit/Design/Link.hpp"
#include "ModelKit/Design/SourceFile.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "ModelKit/Extensions/FactoryOnly.hpp"
#include "ModelKit/Workspace/Variable.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class Version;

// The image and layer tree of one version of a screen or component. It owns its grid, assets and layers, which
// point back to it, and keeps the flattened and group walks of its layer tree up to date.
class Snapshot : public std::enable_shared_from_this<Snapshot> {
public:
    // The design tool the snapshot came from.
    enum class Source { bitmap, sketch, photoshop, figma, xd };

    // The tiles of a large snapshot image, as the service reports them; only ever decoded.
    class TilingInfo {
    public:
        enum class Status { processing, ready, error };

        struct CodingKeys {
            static constexpr std::string_view status = "status";
            static constexpr std::string_view snapshotWidth = "snapshotWidth";
            static constexpr std::string_view snapshotHeight = "snapshotHeight";
            static constexpr std::string_view width = "width";
            static constexpr std::string_view height = "height";
            static constexpr std::string_view urls = "urls";
        };

        std::optional<Status> status;
        std::optional<platform::Size> snapshotSize;
        std::optional<platform::Size> size;
        std::optional<std::vector<platform::Url>> urls;

        // A size is read only when its width is there; its height is then looked at too.
        static std::shared_ptr<TilingInfo> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id";
        static constexpr std::string_view width = "width";
        static constexpr std::string_view height = "height";
        static constexpr std::string_view url = "url";
        static constexpr std::string_view densityScale = "densityScale";
        static constexpr std::string_view source = "source";
        static constexpr std::string_view componentIdentifiers = "componentIds";
        static constexpr std::string_view componentNames = "componentNames";
        static constexpr std::string_view backgroundColor = "backgroundColor";
        static constexpr std::string_view grid = "grid";
        static constexpr std::string_view assets = "assets";
        static constexpr std::string_view layers = "layers";
        static constexpr std::string_view links = "links";
        static constexpr std::string_view imagePath = "path";
        static constexpr std::string_view density = "density";
        static constexpr std::string_view sourceFile = "sourceFile";
        static constexpr std::string_view tilingInfo = "tileInfo";
        static constexpr std::string_view variables = "variables";
        static constexpr std::string_view isExportable = "exportable";
        static constexpr std::string_view exportsBitmap = "exportsBitmap";
    };

    using Layers = std::vector<std::shared_ptr<Layer>>;
    using Assets = std::vector<std::shared_ptr<Asset>>;
    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/SnapshotPartial.hpp).
    class Partial;

    Identifier identifier;
    platform::Size size;
    std::optional<platform::Url> url;
    std::optional<double> densityScale;
    std::optional<Source> source;
    std::vector<Identifier> componentIdentifiers;
    std::vector<std::string> componentNames;
    std::shared_ptr<Color> backgroundColor;
    std::optional<std::string> imagePath;
    std::optional<std::vector<std::shared_ptr<Link>>> links;
    std::shared_ptr<SourceFile> sourceFile;
    std::shared_ptr<TilingInfo> tilingInfo;
    std::optional<std::vector<std::shared_ptr<Variable>>> variables;
    // Derived from the layer tree whenever the layers are assigned; never coded. Assigning them directly is not
    // checked against the layers.
    std::optional<Layers> flattenedLayers;
    std::optional<Layers> groupLayers;
    // Set by the version that holds the snapshot.
    std::weak_ptr<Version> version;
    bool isExportable = false;
    bool exportsBitmap = false;
    // What the factory takes, by name; a field that may be absent is absent unless given.
    struct Fields {
        Identifier identifier{};
        platform::Size size{};
        std::optional<platform::Url> url{};
        std::optional<double> densityScale{};
        std::optional<Source> source{};
        std::vector<Identifier> componentIdentifiers{};
        std::vector<std::string> componentNames{};
        std::shared_ptr<Color> backgroundColor{};
        std::shared_ptr<Grid> grid{};
        std::optional<Assets> assets{};
        std::optional<Layers> layers{};
        std::optional<std::vector<std::shared_ptr<Link>>> links{};
        std::shared_ptr<SourceFile> sourceFile{};
        std::shared_ptr<TilingInfo> tilingInfo{};
        std::optional<std::vector<std::shared_ptr<Variable>>> variables{};
    };

    explicit Snapshot(const ConstructionKey<Snapshot>&) {}
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    static std::shared_ptr<Snapshot> make(Fields fields);
    // In the import form the snapshot gets a fresh local identifier and reads "exportable" and "exportsBitmap".
    // "densityScale" falls back to the named "density"; neither can fail the snapshot.
    static std::shared_ptr<Snapshot> decode(const platform::json::Decoder& decoder);
    // Never writes "_id" or "density"; "path", "exportable" and "exportsBitmap" only in the import form.
    void encode(platform::json::Encoder& encoder) const;

    const std::shared_ptr<Grid>& grid() const { return grid_.get(); }
    void setGrid(std::shared_ptr<Grid> grid);
    void modifyGrid(const std::function<void(std::shared_ptr<Grid>&)>& change);

    const std::optional<Assets>& assets() const { return assets_.get(); }
    void setAssets(std::optional<Assets> assets);
    void modifyAssets(const std::function<void(std::optional<Assets>&)>& change);

    const std::optional<Layers>& layers() const { return layers_.get(); }
    // Links the whole tree to this snapshot and recomputes the flattened and group walks (and so every layer's
    // absolute frames); absent layers leave both walks absent.
    void setLayers(std::optional<Layers> layers);
    void modifyLayers(const std::function<void(std::optional<Layers>&)>& change);

private:
    void walkLayers();

    ChildList<std::shared_ptr<Grid>, BackReference<&Grid::snapshot>, "Snapshot.grid"> grid_;
    ChildList<std::optional<Assets>, BackReference<&Asset::snapshot>, "Snapshot.assets"> assets_;
    ChildList<std::optional<Layers>, BackReference<&Layer::setSnapshot>, "Snapshot.layers"> layers_;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Snapshot::Source> =
    platform::json::stringRawValues<ModelKit::Snapshot::Source>({
        {ModelKit::Snapshot::Source::bitmap, "bitmap"},
        {ModelKit::Snapshot::Source::sketch, "sketch"},
        {ModelKit::Snapshot::Source::photoshop, "psd"},
        {ModelKit::Snapshot::Source::figma, "figma"},
        {ModelKit::Snapshot::Source::xd, "xd"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Snapshot::TilingInfo::Status> =
    platform::json::stringRawValues<ModelKit::Snapshot::TilingInfo::Status>({
        {ModelKit::Snapshot::TilingInfo::Status::processing, "processing"},
        {ModelKit::Snapshot::TilingInfo::Status::ready, "ready"},
        {ModelKit::Snapshot::TilingInfo::Status::error, "error"},
    });
