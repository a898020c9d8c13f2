/*
 * Declares the placeholder node together with the tables that tie its two enumerations to their
 * JSON strings. The coding functions find those tables through the specialised variable template,
 * so a new enumerator has to gain a string here before it can be read or written. Code that
 * includes this header gets the class and the tables together.
 */
#pragma once

#include "ModelKit/Collaboration/FlowNode.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// A stand-in for a screen not designed yet, sketched as a page of a given template.
class Flow::PlaceholderNode : public Flow::Node {
public:
    enum class PlaceholderKind { desktop, mobile };
    // A new template also needs an entry in allTemplates and in the string table at the end of the
    // header. The array states its size: raising 7 to 8 without adding an eighth element still
    // compiles, and the spare slot becomes the zero value, so basic would be listed twice.
    enum class Template { basic, image, list, gallery, form, error, loading };
    // Every template, in the order they are offered.
    static constexpr std::array<Template, 7> allTemplates{Template::basic,   Template::image, Template::list,
                                                          Template::gallery, Template::form,  Template::error,
                                                          Template::loading};

    // These keys share one flat object with the base class's keys, so none may equal _id, type or
    // position. The placeholder's own kind is therefore under placeholderType, as type already
    // holds the node's kind.
    struct PlaceholderNodeCodingKeys {
        static constexpr std::string_view placeholderKind = "placeholderType", text = "text", width = "width",
                                          height = "height", placeholderTemplate = "template";
    };

    // Lenient: a kind this model does not know has none.
    std::optional<PlaceholderKind> placeholderKind;
    std::string text;
    platform::Size size;
    // Lenient, like the kind. Named apart from the language's keyword.
    std::optional<Template> placeholderTemplate;

    // Refuses nothing: position and size come by value, and an empty kind or template is accepted.
    static std::shared_ptr<PlaceholderNode> make(Identifier identifier, platform::Point position,
                                                 std::optional<PlaceholderKind> placeholderKind, platform::Size size,
                                                 std::string text, std::optional<Template> placeholderTemplate);
    static std::shared_ptr<PlaceholderNode> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const override;

private:
    // Leaves the position and the node's kind empty, so decode has to fill them before handing the
    // node out.
    PlaceholderNode() = default;
    PlaceholderNode(Identifier identifier, platform::Point position, std::optional<PlaceholderKind> placeholderKind,
                    platform::Size size, std::string text, std::optional<Template> placeholderTemplate);
};

} // namespace ModelKit

// Stands outside ModelKit because a specialisation must be declared in a namespace that encloses
// the template's own. It must also be seen before the first use of the table for this type.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::Flow::PlaceholderNode::PlaceholderKind> =
    platform::json::stringRawValues<ModelKit::Flow::PlaceholderNode::PlaceholderKind>({
        {ModelKit::Flow::PlaceholderNode::PlaceholderKind::desktop, "desktop"},
        {ModelKit::Flow::PlaceholderNode::PlaceholderKind::mobile, "mobile"},
    });

// The JSON holds these strings, not the enumerators' names or numbers, so renaming or reordering
// enumerators leaves the JSON unchanged while the strings stay.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::Flow::PlaceholderNode::Template> =
    platform::json::stringRawValues<ModelKit::Flow::PlaceholderNode::Template>({
        {ModelKit::Flow::PlaceholderNode::Template::basic, "basic"},
        {ModelKit::Flow::PlaceholderNode::Template::image, "image"},
        {ModelKit::Flow::PlaceholderNode::Template::list, "list"},
        {ModelKit::Flow::PlaceholderNode::Template::gallery, "gallery"},
        {ModelKit::Flow::PlaceholderNode::Template::form, "form"},
        {ModelKit::Flow::PlaceholderNode::Template::error, "error"},
        {ModelKit::Flow::PlaceholderNode::Template::loading, "loading"},
    });
