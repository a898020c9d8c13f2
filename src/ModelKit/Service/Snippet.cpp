/*
 * Decodes a code snippet with its optional language and resolves language names given as free
 * text.
 */
#include "ModelKit/Service/Snippet.hpp"

#include <utility>

namespace ModelKit {

using platform::json::Decoder;
using Language = Snippet::Language;

namespace {

// Alternative names accepted where a language is read from free text; none of them is a raw value.
constexpr std::pair<std::string_view, Language> languageAliases[] = {
    {"html", Language::markup},           {"svg", Language::xml},         {"mathml", Language::xml},
    {"objc", Language::objectiveC},       {"js", Language::javaScript},   {"jinja2", Language::django},
    {"dockerfile", Language::docker},     {"jsonp", Language::json},      {"n4jsd", Language::n4js},
    {"typescript", Language::typeScript}, {"xeoracube", Language::xeora},
};

} // namespace

Snippet Snippet::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto text = keys.decode<std::string>(CodingKeys::string);
    // The alias lookup is not called here, so aliases matter only to callers of the two functions
    // below.
    auto language = keys.decodeIfPresent<Language>(CodingKeys::language);
    return Snippet(std::move(text), language);
}

// Compares exactly, so "js" gives javaScript but "JS" gives nothing. Raw values are not in the
// table either: "json" finds no entry, although "jsonp" does.
std::optional<Language> Snippet::languageWithAlias(std::string_view alias) {
    for (const auto& [candidate, language] : languageAliases) {
        if (candidate == alias) {
            return language;
        }
    }
    return std::nullopt;
}

std::optional<Language> Snippet::languageWithRawValueOrAlias(std::string_view text) {
    // Raw values go first and the table is only the fallback; "svg", which is no raw value, ends
    // up as xml.
    if (auto language = platform::json::fromRawValue<Language>(text)) {
        return language;
    }
    return languageWithAlias(text);
}

} // namespace ModelKit
