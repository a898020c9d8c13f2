#pragma once

#include "QuarvelTool/Models/DocumentArchiveRule.hpp"
#include "QuarvelTool/Models/RefusedDocumentError.hpp"

#include <filesystem>
#include <string>

namespace quarveltool {

// A Sketch archive that dump will not unpack, with the rule it breaks: the envelope shows the reason as it stands,
// and the run's log names the rule, the member it met it at, and what the user can do.
class RefusedArchiveError : public RefusedDocumentError {
public:
    // `member` is the name of the member the rule was met at, or empty for the archive as a whole.
    RefusedArchiveError(const std::filesystem::path& document, const std::string& reason, DocumentArchiveRule rule,
                        std::string member);

    DocumentArchiveRule rule() const { return rule_; }
    const std::string& member() const { return member_; }

    // The log's words for the refusal.
    std::string report() const;

private:
    DocumentArchiveRule rule_;
    std::string member_;
};

} // namespace quarveltool
