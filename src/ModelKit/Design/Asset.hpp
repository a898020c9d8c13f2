#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "ModelKit/Extensions/FactoryOnly.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class Snapshot;

// An image exported from a snapshot, in one or more renditions.
class Asset : public std::enable_shared_from_this<Asset> {
public:
    // One rendition: one file at one density and format.
    class Content {
    public:
        enum class Status { queued, processing, ready, error };
        enum class Format { png, jpg, svg, pdf, webp };

        struct CodingKeys {
            static constexpr std::string_view identifier = "_id";
            static constexpr std::string_view url = "url";
            static constexpr std::string_view originalURL = "originalURL";
            static constexpr std::string_view status = "status";
            static constexpr std::string_view isOptimized = "optimized";
            static constexpr std::string_view densityScale = "densityScale";
            static constexpr std::string_view format = "format";
            static constexpr std::string_view imagePath = "path";
            static constexpr std::string_view density = "density";
        };

        std::optional<Identifier> identifier;
        std::optional<platform::Url> url;
        std::optional<platform::Url> originalURL;
        std::optional<Status> status;
        bool isOptimized = false;
        std::optional<double> densityScale;
        std::optional<Format> format;
        std::optional<std::string> imagePath;
        // Set by the asset that lists this rendition.
        std::weak_ptr<Asset> asset;

        static std::shared_ptr<Content> make(std::optional<platform::Url> url, std::optional<double> densityScale,
                                             std::optional<Format> format);
        // "densityScale" falls back to the named "density"; the import form plays no part in reading.
        static std::shared_ptr<Content> decode(const platform::json::Decoder& decoder);
        // Never writes "_id" or "optimized"; "path" only in the import form.
        void encode(platform::json::Encoder& encoder) const;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id";
        static constexpr std::string_view displayName = "displayName";
        static constexpr std::string_view layerName = "layerName";
        static constexpr std::string_view layerIdentifier = "layerId";
        static constexpr std::string_view isBitmap = "isBitmap";
        static constexpr std::string_view contents = "contents";
        static constexpr std::string_view isAutoExported = "autoExported";
    };

    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/AssetPartial.hpp).
    class Partial;

    Identifier identifier;
    std::string displayName;
    std::string layerName;
    std::optional<Identifier> layerIdentifier;
    bool isBitmap = false;
    bool isAutoExported = false;
    // Set by the snapshot that lists this asset.
    std::weak_ptr<Snapshot> snapshot;

    explicit Asset(const ConstructionKey<Asset>&) {}
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    static std::shared_ptr<Asset> make(Identifier identifier, std::string displayName, std::string layerName,
                                       std::optional<Identifier> layerIdentifier, bool isBitmap,
                                       std::vector<std::shared_ptr<Content>> contents, bool isAutoExported);
    // In the import form the asset gets a fresh local identifier and may lack "contents".
    static std::shared_ptr<Asset> decode(const platform::json::Decoder& decoder);
    // Never writes "_id" or "isBitmap".
    void encode(platform::json::Encoder& encoder) const;

    const std::vector<std::shared_ptr<Content>>& contents() const { return contents_.get(); }
    // Every rendition of the new list points back to this asset.
    void setContents(std::vector<std::shared_ptr<Content>> contents);
    void modifyContents(const std::function<void(std::vector<std::shared_ptr<Content>>&)>& change);

private:
    ChildList<std::vector<std::shared_ptr<Content>>, BackReference<&Content::asset>, "Asset.contents"> contents_;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Asset::Content::Status> =
    platform::json::stringRawValues<ModelKit::Asset::Content::Status>({
        {ModelKit::Asset::Content::Status::queued, "queued"},
        {ModelKit::Asset::Content::Status::processing, "processing"},
        {ModelKit::Asset::Content::Status::ready, "ready"},
        {ModelKit::Asset::Content::Status::error, "error"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Asset::Content::Format> =
    platform::json::stringRawValues<ModelKit::Asset::Content::Format>({
        {ModelKit::Asset::Content::Format::png, "png"},
        {ModelKit::Asset::Content::Format::jpg, "jpg"},
        {ModelKit::Asset::Content::Format::svg, "svg"},
        {ModelKit::Asset::Content::Format::pdf, "pdf"},
        {ModelKit::Asset::Content::Format::webp, "webp"},
    });
