#pragma once

#include "ModelKit/Service/SearchHitDocuments.hpp"
#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ModelKit {

// One response of the service's search: the number of hits it reports and the hits, in the order sent.
// Decoded only.
class SearchResult {
public:
    class Item;

    struct CodingKeys {
        static constexpr std::string_view total = "total", items = "results";
    };

    static std::shared_ptr<SearchResult> decode(const platform::json::Decoder& decoder);

    std::int64_t total() const { return total_; }
    const std::vector<std::shared_ptr<Item>>& items() const { return items_; }

private:
    SearchResult() = default;

    std::int64_t total_ = 0;
    std::vector<std::shared_ptr<Item>> items_;
};

// One hit: the matched snippets and a summary of the matched object, whose shape depends on the hit's kind.
class SearchResult::Item {
public:
    using ContainerProject = SearchHit::ContainerProject;
    using ContainerScreen = SearchHit::ContainerScreen;
    using ContainerSection = SearchHit::ContainerSection;
    using ParentSection = SearchHit::ParentSection;
    using ContainerStyleguide = SearchHit::ContainerStyleguide;
    using ContainerFlow = SearchHit::ContainerFlow;
    using ContainerDot = SearchHit::ContainerDot;

    using Annotation = SearchHit::Annotation;
    using Color = SearchHit::Color;
    using Component = SearchHit::Component;
    using ComponentSection = SearchHit::ComponentSection;
    using DotComment = SearchHit::DotComment;
    using Flow = SearchHit::Flow;
    using FlowGroup = SearchHit::FlowGroup;
    using OrganizationSection = SearchHit::OrganizationSection;
    using Project = SearchHit::Project;
    using ProjectSection = SearchHit::ProjectSection;
    using Screen = SearchHit::Screen;
    using Styleguide = SearchHit::Styleguide;
    using TextSytle = SearchHit::TextSytle;

    // The matched snippets of each searched attribute.
    class Highlight {
    public:
        // "variant.name" and "variant.group.name" are single keys, not paths.
        struct CodingKeys {
            static constexpr std::string_view nameMatches = "name", descriptionMatches = "description",
                                              textMatches = "text", noteMatches = "note",
                                              variantNameMatches = "variant.name",
                                              variantGroupMatches = "variant.group.name";
        };

        static std::shared_ptr<Highlight> decode(const platform::json::Decoder& decoder);

        const std::optional<std::vector<std::string>>& nameMatches() const { return nameMatches_; }
        const std::optional<std::vector<std::string>>& descriptionMatches() const { return descriptionMatches_; }
        const std::optional<std::vector<std::string>>& textMatches() const { return textMatches_; }
        const std::optional<std::vector<std::string>>& noteMatches() const { return noteMatches_; }
        const std::optional<std::vector<std::string>>& variantNameMatches() const { return variantNameMatches_; }
        const std::optional<std::vector<std::string>>& variantGroupMatches() const { return variantGroupMatches_; }

    private:
        Highlight() = default;

        std::optional<std::vector<std::string>> nameMatches_;
        std::optional<std::vector<std::string>> descriptionMatches_;
        std::optional<std::vector<std::string>> textMatches_;
        std::optional<std::vector<std::string>> noteMatches_;
        std::optional<std::vector<std::string>> variantNameMatches_;
        std::optional<std::vector<std::string>> variantGroupMatches_;
    };

    // The matched object's document; its alternative tells the kind of hit.
    class DocumentKind {
    public:
        // In the order of the hit kinds.
        using Value = std::variant<Annotation, Color, Component, ComponentSection, DotComment, Flow, FlowGroup,
                                   OrganizationSection, Project, ProjectSection, Screen, Styleguide, TextSytle>;

        // The names of the alternatives in the stand-alone form, in the same order.
        static constexpr std::string_view caseNames[] = {
            "annotation", "color",   "component",      "componentSection", "dotComment", "flow",      "flowGroup",
            "organizationSection", "project", "projectSection", "screen", "styleguide", "textStyle"};

        Value value;

        // The identifier and dates of the document, whatever its kind.
        const Document& document() const;
        Document& document();

        // The stand-alone form: one key naming the alternative, holding {"_0": document}.
        static DocumentKind decode(const platform::json::Decoder& decoder);
    };

    struct CodingKeys {
        static constexpr std::string_view highlight = "highlight", kind = "type", document = "document";
    };

    std::shared_ptr<Highlight> highlight;
    std::optional<DocumentKind> documentKind;

    // A hit of an unknown kind has no document and decodes; "document" is read only for a known kind.
    static std::shared_ptr<Item> decode(const platform::json::Decoder& decoder);

private:
    // The kinds of hit, by the service's "type" text; each selects the document alternative of the same position.
    enum class Kind {
        annotations,
        colors,
        components,
        componentSections,
        dotComments,
        flows,
        flowGroups,
        organizationSections,
        projects,
        projectSections,
        screens,
        styleguides,
        textStyles
    };

    Item() = default;

    std::optional<Kind> kind_;
};

} // namespace ModelKit
