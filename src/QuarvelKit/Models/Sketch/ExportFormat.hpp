#pragma once

#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string_view>

namespace QuarvelKit {

// One export setting of a layer: a scale and a file format.
struct ExportFormat {
    enum class Extension { PNG, JPG, TIFF, WEBP, PDF, EPS, SVG };

    double scale = 1;
    // Empty when the format is missing or is not one of the known lower-case texts.
    std::optional<Extension> extension;

    struct CodingKeys {
        static constexpr std::string_view scale = "scale", extension = "fileFormat";
    };

    static ExportFormat decode(const platform::json::Decoder& decoder);
    bool operator==(const ExportFormat&) const = default;
};

} // namespace QuarvelKit

template <>
inline constexpr auto platform::json::rawValues<QuarvelKit::ExportFormat::Extension> =
    platform::json::stringRawValues<QuarvelKit::ExportFormat::Extension>({
        {QuarvelKit::ExportFormat::Extension::PNG, "png"},
        {QuarvelKit::ExportFormat::Extension::JPG, "jpg"},
        {QuarvelKit::ExportFormat::Extension::TIFF, "tiff"},
        {QuarvelKit::ExportFormat::Extension::WEBP, "webp"},
        {QuarvelKit::ExportFormat::Extension::PDF, "pdf"},
        {QuarvelKit::ExportFormat::Extension::EPS, "eps"},
        {QuarvelKit::ExportFormat::Extension::SVG, "svg"},
    });
