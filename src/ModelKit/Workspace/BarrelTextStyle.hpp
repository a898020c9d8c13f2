#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/TextStyle.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// A named text style of a container: a text style with a name and identifiers, its own keys and the typography
// keys side by side in one object.
//
// Its factories hide the text style's: a container text style never carries a hyperlink or variable references
// when it is built, so it is only made through its own make.
class BarrelTextStyle : public TextStyle {
public:
    struct BarrelTextStyleCodingKeys {
        static constexpr std::string_view identifier = "_id";
        static constexpr std::string_view sourceIdentifier = "sourceId";
        static constexpr std::string_view name = "name";
    };

    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/BarrelTextStylePartial.hpp).
    class Partial;

    Identifier identifier;
    std::string name;
    std::optional<Identifier> sourceIdentifier;
    // What the factory takes, by name; a field that may be absent is absent unless given.
    struct Fields {
        Identifier identifier{};
        std::string name{};
        std::optional<Identifier> sourceIdentifier{};
        std::string fontName{};
        double fontSize = 0;
        std::optional<double> lineHeight{};
        std::optional<double> letterSpacing{};
        std::optional<double> listSpacing{};
        std::shared_ptr<Color> color{};
        std::optional<Alignment> alignment{};
        std::optional<VerticalAlignment> verticalAlignment{};
        std::optional<FontVariationSettings> fontVariationSettings{};
        std::optional<double> paragraphSpacing{};
        std::optional<double> paragraphIndent{};
        std::optional<TextDecoration> textDecoration{};
        std::optional<TextTransform> textTransform{};
    };

    // A letter spacing within 0.0001 of zero is stored as absent; there is no hyperlink and no variable
    // references.
    static std::shared_ptr<BarrelTextStyle> make(Fields fields);
    // "_id" is required, whatever the coding options say; the typography keys follow the text style's rules.
    static std::shared_ptr<BarrelTextStyle> decode(const platform::json::Decoder& decoder);
    // Never writes "_id"; the typography keys go into the same object.
    void encode(platform::json::Encoder& encoder) const override;

private:
    BarrelTextStyle() = default;
    using TextStyle::TextStyle;
};

} // namespace ModelKit
