#include "QuarvelKit/Converter/SharedReferences.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using QuarvelKit::Document;

namespace {

struct Lookup {
    std::string reference;
    std::optional<std::string> identifier;
};

// The own text style before a library copy under the same identifier; a copy found by its local identifier, never by
// its remote one; canonically equivalent identifiers alike.
TEST(SharedReferences, FindsTheFirstTextStyleByItsMatchingOverrideIdentifier) {
    Document document;
    document.textStyles.push_back({"OWN", "OWN", "Title", {}});
    document.textStyles.push_back({"ACCENT", "caf\u00E9", "Accent", {}});
    document.foreignTextStyles.push_back({"LIB", {"REMOTE", "COPY", "Body", {}}});
    document.foreignTextStyles.push_back({"LIB2", {"LATER", "OWN", "Again", {}}});
    QuarvelKit::TextStyleReferences references(document);

    const Lookup lookups[] = {{"OWN", "OWN"},         {"COPY", "REMOTE"},       {"REMOTE", std::nullopt},
                              {"NONE", std::nullopt}, {"cafe\u0301", "ACCENT"}, {"own", std::nullopt}};
    for (const auto& lookup : lookups) {
        const auto* found = references.find(lookup.reference);
        EXPECT_EQ(found ? std::optional<std::string>(found->identifier) : std::nullopt, lookup.identifier)
            << lookup.reference;
    }
}

// A swatch without a matching identifier is never found; the document's own swatch comes before a library copy.
TEST(SharedReferences, FindsTheFirstSwatchByItsMatchingOverrideIdentifier) {
    Document document;
    document.swatches.push_back({"UNNAMED", std::nullopt, "Unnamed", {}});
    document.swatches.push_back({"OWN", "S1", "Own", {}});
    document.foreignSwatches.push_back({"LIB", {"COPY", "S1", "Copy", {}}});
    document.foreignSwatches.push_back({"LIB", {"ONLY", "S2", "Only", {}}});
    QuarvelKit::SwatchReferences references(document);

    const Lookup lookups[] = {{"S1", "OWN"}, {"S2", "ONLY"}, {"UNNAMED", std::nullopt}, {"", std::nullopt}};
    for (const auto& lookup : lookups) {
        const auto* found = references.find(lookup.reference);
        EXPECT_EQ(found ? found->identifier : std::nullopt, lookup.identifier) << lookup.reference;
    }
}

} // namespace
