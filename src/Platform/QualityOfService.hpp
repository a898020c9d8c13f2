#pragma once

namespace platform {

// How urgent the work is for the person waiting on it; the numbers are the platform's own.
enum class QualityOfService {
    userInteractive = 0x21,
    userInitiated = 0x19,
    utility = 0x11,
    background = 0x09,
    systemDefault = -1,
};

} // namespace platform
