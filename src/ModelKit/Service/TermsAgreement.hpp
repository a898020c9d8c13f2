#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace ModelKit {

// One version of a set of terms that the service asks its users to agree to. Only ever read from the service.
class TermsAgreement {
public:
    Identifier identifier;
    std::string name;
    // Shown as sent; never compared or parsed.
    std::string version;
    std::string title;
    std::string summary;
    std::string notificationText;

    static std::shared_ptr<TermsAgreement> decode(const platform::json::Decoder& decoder);

private:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", version = "version", title = "title",
                                          summary = "summary", notificationText = "notificationText";
    };

    TermsAgreement() = default;
};

} // namespace ModelKit
