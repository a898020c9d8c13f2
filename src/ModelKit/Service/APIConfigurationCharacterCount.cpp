/*
 * Fills the table of text limits from one flat JSON object and writes it back under the same keys.
 * Decode starts from an object full of zeros and overwrites the fields one by one, handing the
 * object out only after the last read, so a caller never receives a half-filled table. No limit is
 * compared with a text here, and none is checked against a range.
 */
#include "ModelKit/Service/APIConfigurationCharacterCount.hpp"

#include <cstdint>

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<APIConfigurationCharacterCount> APIConfigurationCharacterCount::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // If a later read throws, this pointer is the only owner and frees the partly filled object.
    std::shared_ptr<APIConfigurationCharacterCount> count(new APIConfigurationCharacterCount());
    // The reads run in field order, so when two keys are missing the earlier one is the one that
    // fails. A new limit needs a line here as well as its field, key and encode line; without it
    // the field would silently stay 0.
    count->dotCommentNote = keys.decode<std::int64_t>(CodingKeys::dotCommentNote);
    count->versionCommitMessage = keys.decode<std::int64_t>(CodingKeys::versionCommitMessage);
    count->screenDescription = keys.decode<std::int64_t>(CodingKeys::screenDescription);
    count->projectDescription = keys.decode<std::int64_t>(CodingKeys::projectDescription);
    count->componentDescription = keys.decode<std::int64_t>(CodingKeys::componentDescription);
    count->styleguideDescription = keys.decode<std::int64_t>(CodingKeys::styleguideDescription);
    count->colorName = keys.decode<std::int64_t>(CodingKeys::colorName);
    count->textStyleName = keys.decode<std::int64_t>(CodingKeys::textStyleName);
    count->screenName = keys.decode<std::int64_t>(CodingKeys::screenName);
    count->spacingTokenName = keys.decode<std::int64_t>(CodingKeys::spacingTokenName);
    count->spacingSectionDescription = keys.decode<std::int64_t>(CodingKeys::spacingSectionDescription);
    count->workflowStatusName = keys.decode<std::int64_t>(CodingKeys::workflowStatusName);
    count->organizationSectionName = keys.decode<std::int64_t>(CodingKeys::organizationSectionName);
    count->organizationSectionDescription = keys.decode<std::int64_t>(CodingKeys::organizationSectionDescription);
    // The JSON key is "organizationSectionLinkTitle" although the field says Name; going through
    // CodingKeys keeps that difference in one place.
    count->organizationSectionLinkName = keys.decode<std::int64_t>(CodingKeys::organizationSectionLinkName);
    count->componentVariantPropertyName = keys.decode<std::int64_t>(CodingKeys::componentVariantPropertyName);
    count->componentVariantPropertyValue = keys.decode<std::int64_t>(CodingKeys::componentVariantPropertyValue);
    // Stored in JSON as "userEmail", so a search of the data for "email" as a whole key finds
    // nothing.
    count->email = keys.decode<std::int64_t>(CodingKeys::email);
    count->surveyResponseComment = keys.decode<std::int64_t>(CodingKeys::surveyResponseComment);
    count->flowNodeText = keys.decode<std::int64_t>(CodingKeys::flowNodeText);
    return count;
}

// Writes every limit, zeros included, because decode requires each key: a limit of 0 left out as
// if it were unset would make the output unreadable to decode.
void APIConfigurationCharacterCount::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::dotCommentNote, dotCommentNote);
    keys.encode(CodingKeys::versionCommitMessage, versionCommitMessage);
    keys.encode(CodingKeys::screenDescription, screenDescription);
    keys.encode(CodingKeys::projectDescription, projectDescription);
    keys.encode(CodingKeys::componentDescription, componentDescription);
    keys.encode(CodingKeys::styleguideDescription, styleguideDescription);
    keys.encode(CodingKeys::colorName, colorName);
    keys.encode(CodingKeys::textStyleName, textStyleName);
    keys.encode(CodingKeys::screenName, screenName);
    keys.encode(CodingKeys::spacingTokenName, spacingTokenName);
    keys.encode(CodingKeys::spacingSectionDescription, spacingSectionDescription);
    keys.encode(CodingKeys::workflowStatusName, workflowStatusName);
    keys.encode(CodingKeys::organizationSectionName, organizationSectionName);
    keys.encode(CodingKeys::organizationSectionDescription, organizationSectionDescription);
    keys.encode(CodingKeys::organizationSectionLinkName, organizationSectionLinkName);
    keys.encode(CodingKeys::componentVariantPropertyName, componentVariantPropertyName);
    keys.encode(CodingKeys::componentVariantPropertyValue, componentVariantPropertyValue);
    keys.encode(CodingKeys::email, email);
    keys.encode(CodingKeys::surveyResponseComment, surveyResponseComment);
    keys.encode(CodingKeys::flowNodeText, flowNodeText);
}

} // namespace ModelKit
