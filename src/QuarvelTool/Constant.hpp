#pragma once

#include <filesystem>
#include <string_view>

namespace quarveltool {

// The tool's fixed names and folders.
struct Constant {
    static constexpr std::string_view reverseDNSPrefix = QUARVEL_REVERSE_DNS_PREFIX;
    // Names the tool's application-support and temporary folders.
    static constexpr std::string_view toolIdentifier = QUARVEL_REVERSE_DNS_PREFIX ".quarvelTool";
    static constexpr std::string_view processManagerErrorDomain =
        QUARVEL_REVERSE_DNS_PREFIX ".osx.errorDomain.ProcessManager";
    static constexpr std::string_view fileManagerErrorDomain =
        QUARVEL_REVERSE_DNS_PREFIX ".osx.errorDomain.fileManager";

    // $XDG_DATA_HOME (by default ~/.local/share) followed by the tool's identifier; not created here.
    static const std::filesystem::path& applicationSupportDirectory();
    // $TMPDIR (by default /tmp) followed by the tool's identifier; not created here. Whoever creates it makes it
    // private to the user, since the default parent is shared by all users.
    static const std::filesystem::path& temporaryDirectory();
};

} // namespace quarveltool
