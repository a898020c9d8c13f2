/*
 * Describes a link from one property of an object to a design variable, together with the JSON
 * form of both halves. decode builds a reference from the two keys and encode writes them back,
 * with the table at the end translating between Property cases and their texts. The holder is not
 * recorded here, so a reference means something only together with the object that carries it.
 */
#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

// Binds one property of the object that holds it to a design variable, named by the variable's source
// identifier. Known to the rest of the model as Variable::Reference; it only comes into being by decoding.
class VariableReference {
public:
    // Adding a case also calls for an entry in the table below the namespace, which is what ties
    // it to a text.
    enum class Property {
        color,
        content,
        rectHeight,
        rectWidth,
        minWidth,
        maxWidth,
        minHeight,
        maxHeight,
        cornerRadiusTopLeft,
        cornerRadiusTopRight,
        cornerRadiusBottomLeft,
        cornerRadiusBottomRight,
        gap,
        paddingLeft,
        paddingRight,
        paddingTop,
        paddingBottom,
        wrapGap,
    };

    struct CodingKeys {
        static constexpr std::string_view variableSourceIdentifier = "variableSourceId";
        static constexpr std::string_view property = "propertyName";
    };

    Identifier variableSourceIdentifier;
    // Absent when decoding yielded no property; the variable identifier is still kept.
    std::optional<Property> property;

    static std::shared_ptr<VariableReference> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit

// The dotted texts are single values of "propertyName", not paths into nested objects: rectHeight
// is stored as the one string "rect.height". They are part of the stored format, so they must stay
// as they are even if a case is renamed.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::VariableReference::Property> =
    platform::json::stringRawValues<ModelKit::VariableReference::Property>({
        {ModelKit::VariableReference::Property::color, "color"},
        {ModelKit::VariableReference::Property::content, "content"},
        {ModelKit::VariableReference::Property::rectHeight, "rect.height"},
        {ModelKit::VariableReference::Property::rectWidth, "rect.width"},
        {ModelKit::VariableReference::Property::minWidth, "minWidth"},
        {ModelKit::VariableReference::Property::maxWidth, "maxWidth"},
        {ModelKit::VariableReference::Property::minHeight, "minHeight"},
        {ModelKit::VariableReference::Property::maxHeight, "maxHeight"},
        {ModelKit::VariableReference::Property::cornerRadiusTopLeft, "cornerRadius.topLeft"},
        {ModelKit::VariableReference::Property::cornerRadiusTopRight, "cornerRadius.topRight"},
        {ModelKit::VariableReference::Property::cornerRadiusBottomLeft, "cornerRadius.bottomLeft"},
        {ModelKit::VariableReference::Property::cornerRadiusBottomRight, "cornerRadius.bottomRight"},
        {ModelKit::VariableReference::Property::gap, "gap"},
        {ModelKit::VariableReference::Property::paddingLeft, "padding.left"},
        {ModelKit::VariableReference::Property::paddingRight, "padding.right"},
        {ModelKit::VariableReference::Property::paddingTop, "padding.top"},
        {ModelKit::VariableReference::Property::paddingBottom, "padding.bottom"},
        {ModelKit::VariableReference::Property::wrapGap, "wrapGap"},
    });
