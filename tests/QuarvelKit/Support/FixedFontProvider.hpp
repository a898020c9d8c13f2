#pragma once

#include "QuarvelKit/FontProvider.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuarvelKitTests {

// Fonts that a test declares instead of those installed on the machine; every other name is no font.
class FixedFontProvider final : public QuarvelKit::FontProvider {
public:
    using Axes = std::vector<VariationAxis>;

    FixedFontProvider() = default;
    explicit FixedFontProvider(std::map<std::string, std::optional<Axes>, std::less<>> axesByPostScriptName)
        : axesByPostScriptName_(std::move(axesByPostScriptName)) {}

    std::optional<Axes> variationAxes(std::string_view postScriptName) const override {
        auto font = axesByPostScriptName_.find(postScriptName);
        return font == axesByPostScriptName_.end() ? std::nullopt : font->second;
    }

private:
    std::map<std::string, std::optional<Axes>, std::less<>> axesByPostScriptName_;
};

// The tag number of a four-character axis tag, "wght" as 0x77676874.
constexpr std::uint32_t axisTag(std::string_view text) {
    std::uint32_t tag = 0;
    for (std::size_t index = 0; index < 4; ++index) {
        tag = (tag << 8) | (index < text.size() ? static_cast<unsigned char>(text[index]) : 0);
    }
    return tag;
}

} // namespace QuarvelKitTests
