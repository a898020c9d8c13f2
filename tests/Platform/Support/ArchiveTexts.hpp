#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace PlatformTests {

// A Base64 keyed archive found in a JSON file: the "_archive" text, the key under which its object sits, the "name"
// of the nearest object around it that has one (a layer's or a shared style's), and the "do_objectID" of the text
// layer it belongs to, if any.
struct ArchiveText {
    std::string holderKey;
    std::string base64;
    std::string ownerName;
    std::string textLayerIdentifier;
};

std::vector<ArchiveText> archiveTexts(const std::filesystem::path& jsonFile);

} // namespace PlatformTests
