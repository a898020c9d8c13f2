/*
 * Adds the broken rule, and the member where it was met, to a refused document's error, and
 * composes a report from the rule's name, statement and advice.
 */
#include "QuarvelTool/Models/RefusedArchiveError.hpp"

namespace quarveltool {

RefusedArchiveError::RefusedArchiveError(const std::filesystem::path& document, const std::string& reason,
                                         DocumentArchiveRule rule, std::string member)
    : RefusedDocumentError(document, reason), rule_(rule), member_(std::move(member)) {}

std::string RefusedArchiveError::report() const {
    std::string report =
        "The archive breaks the rule \u201C" + std::string(DocumentArchiveRules::name(rule_)) + "\u201D";
    // An empty member stands for none, and the report then speaks of the archive alone.
    if (!member_.empty()) {
        report += " at the member \u201C" + member_ + "\u201D";
    }
    // For the rule storedSizes and the member a.png, the name "stored-sizes" and "a.png" come
    // before the colon, the statement and the advice after it.
    return report + ": " + std::string(DocumentArchiveRules::statement(rule_)) + " " +
           std::string(DocumentArchiveRules::advice(rule_));
}

} // namespace quarveltool
