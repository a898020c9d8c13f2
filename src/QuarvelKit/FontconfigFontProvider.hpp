#pragma once

#include "QuarvelKit/FontProvider.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace QuarvelKit {

// The machine's installed fonts: fontconfig finds a font by its exact PostScript name and FreeType reads its axes.
// A font that fontconfig would only offer as a substitute counts as no font. Answers are kept per name, since
// documents repeat a few fonts in many text runs; like the converter, one provider serves one task at a time.
class FontconfigFontProvider final : public FontProvider {
public:
    FontconfigFontProvider();
    ~FontconfigFontProvider() override;
    FontconfigFontProvider(const FontconfigFontProvider&) = delete;
    FontconfigFontProvider& operator=(const FontconfigFontProvider&) = delete;

    std::optional<std::vector<VariationAxis>> variationAxes(std::string_view postScriptName) const override;

private:
    struct Libraries;

    const Libraries& libraries() const;

    // Opened on the first question only: loading the font configuration scans every installed font.
    mutable std::unique_ptr<Libraries> libraries_;
    mutable std::unordered_map<std::string, std::optional<std::vector<VariationAxis>>> variationAxesByPostScriptName_;
};

} // namespace QuarvelKit
