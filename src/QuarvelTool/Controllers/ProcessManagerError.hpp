#pragma once

#include "QuarvelTool/Constant.hpp"

#include "Platform/Error.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quarveltool {

// The failure of an external program, in the process runner's error domain, by which the error mapping knows it.
class ProcessManagerError : public platform::Error {
public:
    static constexpr std::string_view errorDomain = Constant::processManagerErrorDomain;
    static constexpr long long noDataReturnedCode = -135;

    struct UserInfoKeys {
        static constexpr std::string_view localizedDescription = "NSLocalizedDescription", code = "code",
                                          standardOutputString = "standardOutputString",
                                          standardErrorString = "standardErrorString";
    };

    // A program that ended with a status other than 0: the status is the code, and each output is kept as text
    // when it is valid UTF-8.
    static ProcessManagerError processFailed(int code, std::string_view standardOutput, std::string_view standardError);
    // A completion that reported neither output nor an error.
    static ProcessManagerError noDataReturned();

    std::optional<std::string> standardOutputString() const { return text(UserInfoKeys::standardOutputString); }
    std::optional<std::string> standardErrorString() const { return text(UserInfoKeys::standardErrorString); }

    // The platform's form, "Error Domain=… Code=… "…"", followed by the program's standard error when it has any.
    std::string description() const override;

private:
    ProcessManagerError(long long code, std::string localizedDescription);
    std::optional<std::string> text(std::string_view key) const;
};

} // namespace quarveltool
