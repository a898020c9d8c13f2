/*
 * Gives each kind of search hit a plain value struct that adds its own fields to the shared
 * Document base. A struct pairs its fields with the JSON key texts in CodingKeys and has a static
 * decode that builds the value. SearchResult::Item::DocumentKind holds the structs as alternatives
 * of one variant, picks one by position and calls its decode. It also reads the common part
 * through a Document reference, so a struct must keep deriving from Document to fit there.
 * Surrounding objects, such as the project of a screen, are held by value as small Container
 * types.
 */
#pragma once

#include "ModelKit/Service/Document.hpp"
#include "ModelKit/Service/SearchHitContainers.hpp"
#include "ModelKit/Workspace/Barrel.hpp"

#include <optional>
#include <string>
#include <string_view>

// The summaries of matched objects that search hits carry, one per kind of hit. Decoded only; they share nothing
// with the model classes of the same names. Their model names are ModelKit::SearchResult::Item::Component and so on.
namespace ModelKit::SearchHit {

// project and styleguide are two separate optionals, so the type itself allows both, one or
// neither; test each before use.
struct Component : Document {
    // Derives from the base's keys, here and in the documents below, so that Component::CodingKeys
    // reaches the shared keys as well as its own.
    struct CodingKeys : Document::CodingKeys {
        static constexpr std::string_view name = "name", section = "section", project = "project",
                                          styleguide = "styleguide";
    };

    std::string name;
    std::optional<ContainerSection> section;
    std::optional<ContainerProject> project;
    std::optional<ContainerStyleguide> styleguide;

    static Component decode(const platform::json::Decoder& decoder);
};

struct Project : Document {
    struct CodingKeys : Document::CodingKeys {
        static constexpr std::string_view name = "name", section = "section", kind = "type";
    };

    // Optional here, although Component and Styleguide hold a plain string: a reader has to handle
    // a project without a name.
    std::optional<std::string> name;
    std::optional<ContainerSection> section;
    // An unknown or malformed "type" leaves it empty.
    std::optional<Barrel::Kind> kind;

    static Project decode(const platform::json::Decoder& decoder);
};

struct Screen : Document {
    // The variant a screen is within its variant group.
    struct Variant {
        // Carries a name only and does not derive from Document, so a group has no identifier or
        // dates to look it up by.
        struct VariantGroup {
            struct CodingKeys {
                static constexpr std::string_view name = "name";
            };

            std::string name;

            static VariantGroup decode(const platform::json::Decoder& decoder);
        };

        // Hides Screen::CodingKeys inside Variant, where `group` exists only in this list.
        struct CodingKeys {
            static constexpr std::string_view name = "name", group = "group";
        };

        std::string name;
        VariantGroup group;

        static Variant decode(const platform::json::Decoder& decoder);
    };

    struct CodingKeys : Document::CodingKeys {
        static constexpr std::string_view latestVersionIdentifier = "latestVersionId", name = "name",
                                          section = "section", project = "project", variant = "variant";
    };

    // Filled from "latestVersionId" and separate from the screen's own identifier, which Document
    // supplies.
    Identifier latestVersionIdentifier;
    std::optional<std::string> name;
    std::optional<ContainerSection> section;
    // Not optional, unlike the section and the variant, so it can be used without a test.
    ContainerProject project;
    std::optional<Variant> variant;

    static Screen decode(const platform::json::Decoder& decoder);
};

// Shares Barrel::Kind with Project, so a kind added to that enumeration reaches both summaries.
struct Styleguide : Document {
    struct CodingKeys : Document::CodingKeys {
        static constexpr std::string_view name = "name", description = "description", kind = "type";
    };

    std::string name;
    std::optional<std::string> description;
    // An unknown or malformed "type" leaves it empty.
    std::optional<Barrel::Kind> kind;

    static Styleguide decode(const platform::json::Decoder& decoder);
};

// Channels as the service sends them: neither limited nor scaled.
struct Color : Document {
    struct CodingKeys : Document::CodingKeys {
        static constexpr std::string_view name = "name", red = "r", green = "g", blue = "b", alpha = "a",
                                          project = "project", styleguide = "styleguide";
    };

    std::string name;
    // The zero initialisers keep a default-constructed Color from holding indeterminate numbers.
    // Alpha starts at 0 too, not at 1.
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    std::optional<ContainerProject> project;
    std::optional<ContainerStyleguide> styleguide;

    static Color decode(const platform::json::Decoder& decoder);
};

// SearchResult::Item refers to the type by this exact spelling, so a rename has to change both
// places.
struct TextSytle : Document {
    struct CodingKeys : Document::CodingKeys {
        static constexpr std::string_view name = "name", project = "project", styleguide = "styleguide";
    };

    std::string name;
    std::optional<ContainerProject> project;
    std::optional<ContainerStyleguide> styleguide;

    static TextSytle decode(const platform::json::Decoder& decoder);
};

struct ComponentSection : Document {
    struct CodingKeys : Document::CodingKeys {
        static constexpr std::string_view name = "name", project = "project", styleguide = "styleguide",
                                          parentSection = "parent";
    };

    std::string name;
    std::optional<ContainerProject> project;
    std::optional<ContainerStyleguide> styleguide;
    // Read from "parent", and a different type from the ContainerSection that components, projects
    // and screens hold.
    std::optional<ParentSection> parentSection;

    static ComponentSection decode(const platform::json::Decoder& decoder);
};

// Unlike the component and project sections, it names no container at all.
struct OrganizationSection : Document {
    struct CodingKeys : Document::CodingKeys {
        static constexpr std::string_view name = "name", description = "description";
    };

    std::string name;
    std::optional<std::string> description;

    static OrganizationSection decode(const platform::json::Decoder& decoder);
};

// Flow borrows the keys of this struct, so a key changed or added here changes Flow::CodingKeys as
// well.
struct ProjectSection : Document {
    struct CodingKeys : Document::CodingKeys {
        static constexpr std::string_view name = "name", project = "project";
    };

    std::string name;
    ContainerProject project;

    static ProjectSection decode(const platform::json::Decoder& decoder);
};

// Has the same fields as ProjectSection but stays a type of its own, so that the variant can tell
// a flow hit from a section hit. The alias needs ProjectSection to be defined first.
struct Flow : Document {
    using CodingKeys = ProjectSection::CodingKeys;

    std::string name;
    ContainerProject project;

    static Flow decode(const platform::json::Decoder& decoder);
};

// The only document with a default identifier: an absent or null "id" gives a new local one.
struct FlowGroup : Document {
    struct CodingKeys : Document::CodingKeys {
        static constexpr std::string_view name = "name", project = "project", flow = "flow";
    };

    std::string name;
    ContainerProject project;
    ContainerFlow flow;

    static FlowGroup decode(const platform::json::Decoder& decoder);
};

// A comment on a dot; `note` is its text.
struct DotComment : Document {
    struct CodingKeys : Document::CodingKeys {
        static constexpr std::string_view note = "note", dot = "dot", screen = "screen", project = "project";
    };

    std::string note;
    // The dot, its screen and its project are stored side by side, so the comment can be placed
    // without looking one up through another.
    ContainerDot dot;
    ContainerScreen screen;
    ContainerProject project;

    static DotComment decode(const platform::json::Decoder& decoder);
};

// The first alternative of DocumentKind::Value, at position 0, which "annotations" and
// "annotation" select.
struct Annotation : Document {
    struct CodingKeys : Document::CodingKeys {
        static constexpr std::string_view text = "text", screen = "screen", project = "project";
    };

    std::string text;
    ContainerScreen screen;
    ContainerProject project;

    static Annotation decode(const platform::json::Decoder& decoder);
};

} // namespace ModelKit::SearchHit
