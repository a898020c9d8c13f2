/*
 * Decodes a search response into its hits and gives each hit the document type that its "type"
 * text calls for. The text is looked up in a table, and the position found there serves both as
 * the Kind and as the index of the variant alternative to decode. DocumentKind::decode reaches the
 * same alternatives by another route, from a single key that names the case. Everything therefore
 * rests on the tables, the enumeration and the variant keeping one common order.
 */
#include "ModelKit/Service/SearchResult.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace ModelKit {

using platform::json::Decoder;
using platform::json::DecodingError;
using Item = SearchResult::Item;
using DocumentKind = Item::DocumentKind;

namespace {

// The service's "type" texts, in the order of the hit kinds and of the document alternatives.
constexpr std::string_view kindRawValues[] = {
    "annotations", "colors",   "components",       "component_sections", "dot_comments", "flows",      "flow_groups",
    "organization_sections", "projects", "project_sections", "screens", "styleguides", "text_styles"};

// Both checks compare counts only, 13 on each side. An entry in the wrong place still compiles and
// would decode one kind's JSON as another, so a new kind needs the same position in both tables,
// the variant and the Kind enumeration.
static_assert(std::size(kindRawValues) == std::variant_size_v<DocumentKind::Value>);
static_assert(std::size(DocumentKind::caseNames) == std::variant_size_v<DocumentKind::Value>);

// The match is exact: "flows" gives 5, the position of Flow in the variant, while "Flows" gives
// nothing.
std::optional<std::size_t> kindPosition(std::string_view raw) {
    auto found = std::find(std::begin(kindRawValues), std::end(kindRawValues), raw);
    if (found == std::end(kindRawValues)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - std::begin(kindRawValues));
}

// Decodes the document alternative at a run-time position.
template <std::size_t... Positions>
DocumentKind::Value decodeAlternative(std::size_t position, const Decoder& decoder,
                                      std::index_sequence<Positions...>) {
    using Decode = DocumentKind::Value (*)(const Decoder&);
    // One function for each variant position, made by expanding the pack: a template index must be
    // a compile-time constant, but the position is known only at run time. The lambdas capture
    // nothing, so they convert to plain function pointers.
    static constexpr Decode decoders[] = {[](const Decoder& document) -> DocumentKind::Value {
        using Alternative = std::variant_alternative_t<Positions, DocumentKind::Value>;
        return DocumentKind::Value(std::in_place_index<Positions>, document.decode<Alternative>());
    }...};
    // There is no bounds check. The position must come from a successful search in kindRawValues
    // or caseNames, as it does in both callers.
    return decoders[position](decoder);
}

DocumentKind::Value decodeAlternative(std::size_t position, const Decoder& decoder) {
    return decodeAlternative(position, decoder,
                             std::make_index_sequence<std::variant_size_v<DocumentKind::Value>>());
}

} // namespace

std::shared_ptr<SearchResult> SearchResult::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // The constructor is private, so std::make_shared could not call it; the other decoders that
    // return shared pointers do the same.
    std::shared_ptr<SearchResult> result(new SearchResult());
    // Kept as reported and not compared with the number of items that follow.
    result->total_ = keys.decode<std::int64_t>(CodingKeys::total);
    result->items_ = keys.decode<std::vector<std::shared_ptr<Item>>>(CodingKeys::items);
    return result;
}

std::shared_ptr<Item> Item::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Item> item(new Item());
    // Read before the kind is looked at, so a hit of an unknown kind still keeps its snippets.
    item->highlight = keys.decode<std::shared_ptr<Highlight>>(CodingKeys::highlight);
    auto raw = keys.decodeLeniently<std::string>(CodingKeys::kind);
    auto position = raw ? kindPosition(*raw) : std::nullopt;
    if (!position) {
        return item;
    }
    // The cast is valid because Kind lists its values in the order of kindRawValues: "screens" is
    // at 10, and so is Kind::screens.
    item->kind_ = static_cast<Kind>(*position);
    item->documentKind = DocumentKind{decodeAlternative(*position, keys.decoder(CodingKeys::document))};
    return item;
}

std::shared_ptr<Item::Highlight> Item::Highlight::decode(const Decoder& decoder) {
    using Matches = std::vector<std::string>;
    auto keys = decoder.container();
    std::shared_ptr<Highlight> highlight(new Highlight());
    highlight->nameMatches_ = keys.decodeIfPresent<Matches>(CodingKeys::nameMatches);
    highlight->descriptionMatches_ = keys.decodeIfPresent<Matches>(CodingKeys::descriptionMatches);
    highlight->textMatches_ = keys.decodeIfPresent<Matches>(CodingKeys::textMatches);
    highlight->noteMatches_ = keys.decodeIfPresent<Matches>(CodingKeys::noteMatches);
    highlight->variantNameMatches_ = keys.decodeIfPresent<Matches>(CodingKeys::variantNameMatches);
    highlight->variantGroupMatches_ = keys.decodeIfPresent<Matches>(CodingKeys::variantGroupMatches);
    return highlight;
}

// The lambda takes the base type, so one body serves every alternative. The reference points into
// `value` and must not be used after another document is assigned to it.
const Document& DocumentKind::document() const {
    return std::visit([](const Document& document) -> const Document& { return document; }, value);
}

Document& DocumentKind::document() {
    return std::visit([](Document& document) -> Document& { return document; }, value);
}

DocumentKind DocumentKind::decode(const Decoder& decoder) {
    static constexpr std::string_view payloadKey = "_0";
    auto keys = decoder.container();
    std::optional<std::size_t> position;
    bool severalCases = false;
    for (auto key : keys.allKeys()) {
        auto found = std::find(std::begin(caseNames), std::end(caseNames), key);
        if (found == std::end(caseNames)) {
            continue;
        }
        // A repeated key counts once; its first value is the one read.
        auto place = static_cast<std::size_t>(found - std::begin(caseNames));
        // Compare with the earlier position before overwriting it. With "color" and then "flow",
        // position is 1 and place is 5, so the flag is set, and it stays set whatever follows.
        // Unknown keys never get this far.
        severalCases = severalCases || (position && *position != place);
        position = place;
    }
    if (!position || severalCases) {
        throw DecodingError(DecodingError::Kind::typeMismatch, keys.codingPath(),
                            "Invalid number of keys found, expected one.");
    }
    auto payload = keys.nestedContainer(caseNames[*position]);
    return DocumentKind{decodeAlternative(*position, payload.decoder(payloadKey))};
}

} // namespace ModelKit
