/*
 * Decodes one version of the service's terms. All six fields are read as required, with no default
 * for a missing one, so callers get a complete agreement or none.
 */
#include "ModelKit/Service/TermsAgreement.hpp"

namespace ModelKit {

std::shared_ptr<TermsAgreement> TermsAgreement::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<TermsAgreement> agreement(new TermsAgreement());
    agreement->identifier = keys.decode<Identifier>(CodingKeys::identifier);
    agreement->name = keys.decode<std::string>(CodingKeys::name);
    agreement->version = keys.decode<std::string>(CodingKeys::version);
    agreement->title = keys.decode<std::string>(CodingKeys::title);
    agreement->summary = keys.decode<std::string>(CodingKeys::summary);
    agreement->notificationText = keys.decode<std::string>(CodingKeys::notificationText);
    return agreement;
}

} // namespace ModelKit
