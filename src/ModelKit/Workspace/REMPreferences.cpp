/*
 * Creates, reads and writes the rem settings as plain data. Reading accepts one set of keys, while
 * writing picks between two forms according to an encoder option.
 */
#include "ModelKit/Workspace/REMPreferences.hpp"

#include "ModelKit/Extensions/CodingOptions.hpp"

namespace ModelKit {

// The two flags are neighbouring bools, measurements first, so swapped arguments would compile
// unnoticed.
std::shared_ptr<REMPreferences> REMPreferences::make(std::optional<Status> status, bool shouldUseForMeasurements,
                                                     bool shouldUseForFontSizes, double fontSize) {
    auto preferences = std::make_shared<REMPreferences>();
    preferences->fontSize = fontSize;
    preferences->status = status;
    preferences->shouldUseForFontSizes = shouldUseForFontSizes;
    preferences->shouldUseForMeasurements = shouldUseForMeasurements;
    return preferences;
}

std::shared_ptr<REMPreferences> REMPreferences::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto preferences = std::make_shared<REMPreferences>();
    // The size and both flags are required; only the status may be missing or unknown without
    // failing the read.
    preferences->fontSize = keys.decode<double>(CodingKeys::fontSize);
    preferences->status = keys.decodeLeniently<Status>(CodingKeys::status);
    preferences->shouldUseForFontSizes = keys.decode<bool>(CodingKeys::shouldUseForFontSizes);
    preferences->shouldUseForMeasurements = keys.decode<bool>(CodingKeys::shouldUseForMeasurements);
    return preferences;
}

void REMPreferences::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::shouldUseForFontSizes, shouldUseForFontSizes);
    keys.encode(CodingKeys::shouldUseForMeasurements, shouldUseForMeasurements);
    // A size of 16 is written here as "rootFontSize": 16 and in the other form as
    // "remRootFontSize": 16. Decoding requires the latter key, so the extension's form cannot be
    // read back by this class.
    if (encoder.userInfo().isOn(CodingUserInfoKey::forExtension)) {
        keys.encode(CodingKeys::fontSizeForExtension, fontSize);
        // Returning early keeps the status and the second size key out of this form.
        return;
    }
    keys.encodeIfPresent(CodingKeys::status, status);
    keys.encode(CodingKeys::fontSize, fontSize);
}

} // namespace ModelKit
