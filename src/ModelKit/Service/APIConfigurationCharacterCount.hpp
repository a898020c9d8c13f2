/*
 * Declares a plain table of 64-bit limits, one field for each kind of text, together with the JSON
 * key of each. Decode is the way to obtain a new table, since the constructor is private; encode
 * turns a table back into the same keys. The fields are public and mutable, so a holder of the
 * shared pointer changes the table for everyone who shares it.
 */
#pragma once

#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace ModelKit {

// The largest number of characters the service accepts for each kind of text a user types. The clients apply
// these limits; the model only carries them. Known as APIConfiguration::CharacterCount.
class APIConfigurationCharacterCount {
public:
    // The zeros here and below only keep the fields defined until decode overwrites them; they are
    // not default limits, since a missing key fails the decode instead of leaving 0 behind.
    std::int64_t dotCommentNote = 0;
    std::int64_t versionCommitMessage = 0;
    std::int64_t screenDescription = 0;
    std::int64_t projectDescription = 0;
    std::int64_t componentDescription = 0;
    std::int64_t styleguideDescription = 0;
    std::int64_t colorName = 0;
    std::int64_t textStyleName = 0;
    std::int64_t screenName = 0;
    std::int64_t spacingTokenName = 0;
    std::int64_t spacingSectionDescription = 0;
    std::int64_t workflowStatusName = 0;
    std::int64_t organizationSectionName = 0;
    std::int64_t organizationSectionDescription = 0;
    std::int64_t organizationSectionLinkName = 0;
    std::int64_t componentVariantPropertyName = 0;
    std::int64_t componentVariantPropertyValue = 0;
    std::int64_t email = 0;
    std::int64_t surveyResponseComment = 0;
    std::int64_t flowNodeText = 0;

    // Every limit is required; the first one missing or unreadable fails the whole table.
    static std::shared_ptr<APIConfigurationCharacterCount> decode(const platform::json::Decoder& decoder);
    // Writes under the same keys that decode reads, so a table survives a round trip with equal
    // values.
    void encode(platform::json::Encoder& encoder) const;

private:
    // Field names and JSON keys are free to differ: two do, organizationSectionLinkName and email.
    // Renaming a field is therefore safe for the data, while changing a string here breaks the
    // reading of existing JSON.
    struct CodingKeys {
        static constexpr std::string_view dotCommentNote = "dotCommentNote",
                                          versionCommitMessage = "versionCommitMessage",
                                          screenDescription = "screenDescription",
                                          projectDescription = "projectDescription",
                                          componentDescription = "componentDescription",
                                          styleguideDescription = "styleguideDescription", colorName = "colorName",
                                          textStyleName = "textStyleName", screenName = "screenName",
                                          spacingTokenName = "spacingTokenName",
                                          spacingSectionDescription = "spacingSectionDescription",
                                          workflowStatusName = "workflowStatusName",
                                          organizationSectionName = "organizationSectionName",
                                          organizationSectionDescription = "organizationSectionDescription",
                                          organizationSectionLinkName = "organizationSectionLinkTitle",
                                          componentVariantPropertyName = "componentVariantPropertyName",
                                          componentVariantPropertyValue = "componentVariantPropertyValue",
                                          email = "userEmail", surveyResponseComment = "surveyResponseComment",
                                          flowNodeText = "flowNodeText";
    };

    // Private so that code outside the class cannot create a table of zeros and take it for real
    // limits.
    APIConfigurationCharacterCount() = default;
};

} // namespace ModelKit
