/*
 * Builds the errors of the process runner and reads them back. Details of a failed child travel in
 * the base class's user info under fixed keys, not in members, so code that knows just
 * platform::Error can still reach them. The accessors and the description go through one typed
 * lookup.
 */
#include "QuarvelTool/Controllers/ProcessManagerError.hpp"

#include "Platform/Json/Writer.hpp"

namespace quarveltool {

// The text is used twice, as the message and as a user-info entry, and is copied both times:
// arguments are evaluated in no fixed order, so a move could empty it before the other use.
ProcessManagerError::ProcessManagerError(long long code, std::string localizedDescription)
    : platform::Error(std::string(errorDomain), code, localizedDescription,
                      {{std::string(UserInfoKeys::localizedDescription), localizedDescription}}) {}

ProcessManagerError ProcessManagerError::processFailed(int code, std::string_view standardOutput,
                                                       std::string_view standardError) {
    ProcessManagerError error(code, "Process failed.");
    error.setUserInfo(std::string(UserInfoKeys::code), static_cast<long long>(code));
    // Output that is not valid UTF-8 is left out altogether, and its accessor then returns no
    // value rather than an empty string.
    if (platform::json::isValidUTF8(standardOutput)) {
        error.setUserInfo(std::string(UserInfoKeys::standardOutputString), std::string(standardOutput));
    }
    if (platform::json::isValidUTF8(standardError)) {
        error.setUserInfo(std::string(UserInfoKeys::standardErrorString), std::string(standardError));
    }
    return error;
}

ProcessManagerError ProcessManagerError::noDataReturned() {
    return ProcessManagerError(noDataReturnedCode, "No data returned from process");
}

std::string ProcessManagerError::description() const {
    std::string text = "Error Domain=" + domain() + " Code=" + std::to_string(code()) + " \"" + message() + "\"";
    // Status 1 with "boom" on standard error ends in Code=1 "Process failed."
    // standardErrorString="boom"; absent or empty standard error adds nothing.
    if (auto standardError = standardErrorString(); standardError && !standardError->empty()) {
        text += " " + std::string(UserInfoKeys::standardErrorString) + "=\"" + *standardError + "\"";
    }
    return text;
}

std::optional<std::string> ProcessManagerError::text(std::string_view key) const {
    auto found = userInfo().find(std::string(key));
    if (found == userInfo().end()) {
        return std::nullopt;
    }
    // A key whose value is not a string, such as the numeric code, reads as absent.
    if (auto value = std::get_if<std::string>(&found->second)) {
        return *value;
    }
    return std::nullopt;
}

} // namespace quarveltool
