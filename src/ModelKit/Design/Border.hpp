/*
 * Describes a stroke: where it lies, how thick it is, how it is dashed and joined, and what fills
 * it. A border is filled from a Fields value through make or from JSON through decode, and its
 * members stay open to change afterwards. The fill is held by pointer and may be null, in which
 * case encode writes only the border's own keys. The tables at the end give the JSON text of the
 * enumerations.
 */
#pragma once

#include "ModelKit/Design/Fill.hpp"
#include "ModelKit/Design/VariableReference.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ModelKit {

// The stroke of a layer. Its fill is not a nested object: the fill's keys sit beside the border's own.
class Border {
public:
    enum class Position { center, inside, outside };
    enum class Join { miter, bevel, round };

    // Thickness per side, held by value, so copying it into a border shares nothing with the
    // source.
    struct IndividualThickness {
        struct CodingKeys {
            static constexpr std::string_view top = "top";
            static constexpr std::string_view right = "right";
            static constexpr std::string_view bottom = "bottom";
            static constexpr std::string_view left = "left";
        };

        double top = 0;
        double right = 0;
        double bottom = 0;
        double left = 0;

        static IndividualThickness decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    // The lengths are both mandatory in JSON, while the cap may be absent and is then not written
    // back.
    struct DashPattern {
        enum class Cap { butt, round, square, arrowLines, arrowEquilateral };

        struct CodingKeys {
            static constexpr std::string_view dash = "dash";
            static constexpr std::string_view gap = "gap";
            static constexpr std::string_view cap = "cap";
        };

        double dash = 0;
        double gap = 0;
        std::optional<Cap> cap;

        static DashPattern decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    // There is no key for the fill. As the fill uses the same JSON object, a key added here must
    // not clash with one of the fill's; "variableReferences" is shared on purpose.
    struct CodingKeys {
        static constexpr std::string_view position = "position";
        static constexpr std::string_view thickness = "thickness";
        static constexpr std::string_view individualThickness = "individualThickness";
        static constexpr std::string_view dashPattern = "dashPattern";
        static constexpr std::string_view join = "join";
        static constexpr std::string_view miterLimit = "miterLimit";
        static constexpr std::string_view variableReferences = "variableReferences";
    };

    std::optional<Position> position;
    double thickness = 0;
    // Does not replace thickness: decode requires "thickness" even when this is present, and
    // encode writes both.
    std::optional<IndividualThickness> individualThickness;
    std::shared_ptr<Fill> fill;
    std::optional<DashPattern> dashPattern;
    std::optional<Join> join;
    std::optional<double> miterLimit;
    std::optional<std::vector<std::shared_ptr<VariableReference>>> variableReferences;

    // Named arguments for make. Each member has an initializer, so a caller may set just some of
    // them: make({.thickness = 2}) gives a border of thickness 2 with no fill and every optional
    // empty. A new border field has to be added here, to the class, and to make, decode and
    // encode.
    struct Fields {
        std::optional<Position> position{};
        double thickness{};
        std::optional<IndividualThickness> individualThickness{};
        std::shared_ptr<Fill> fill{};
        std::optional<DashPattern> dashPattern{};
        std::optional<Join> join{};
        std::optional<double> miterLimit{};
        std::optional<std::vector<std::shared_ptr<VariableReference>>> variableReferences{};
    };

    static std::shared_ptr<Border> make(Fields fields);
    // The fill reads its keys from the border's own object, "variableReferences" included, so after decoding the
    // border and its fill hold equal lists.
    static std::shared_ptr<Border> decode(const platform::json::Decoder& decoder);
    // The fill writes into the border's object; when both have variable references, the border's list is written
    // last and is the one the object keeps.
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit

// The enumerations of Border are matched by these strings, so an enumerator can be renamed or
// moved without changing the JSON.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::Border::Position> =
    platform::json::stringRawValues<ModelKit::Border::Position>({
        {ModelKit::Border::Position::center, "center"},
        {ModelKit::Border::Position::inside, "inside"},
        {ModelKit::Border::Position::outside, "outside"},
    });

// Join and Cap both use "round"; they do not collide because each type has its own table.
template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Border::Join> = platform::json::stringRawValues<ModelKit::Border::Join>({
        {ModelKit::Border::Join::miter, "miter"},
        {ModelKit::Border::Join::bevel, "bevel"},
        {ModelKit::Border::Join::round, "round"},
    });

// The two arrow caps are spelled with an underscore, so arrowLines becomes "arrow_lines", unlike
// the hyphens in the BlendMode strings.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::Border::DashPattern::Cap> =
    platform::json::stringRawValues<ModelKit::Border::DashPattern::Cap>({
        {ModelKit::Border::DashPattern::Cap::butt, "butt"},
        {ModelKit::Border::DashPattern::Cap::round, "round"},
        {ModelKit::Border::DashPattern::Cap::square, "square"},
        {ModelKit::Border::DashPattern::Cap::arrowLines, "arrow_lines"},
        {ModelKit::Border::DashPattern::Cap::arrowEquilateral, "arrow_equilateral"},
    });
