#pragma once

#include "Platform/Error.hpp"

#include <filesystem>
#include <string>

namespace quarveltool {

// A Sketch document that dump will not unpack or parse will not convert. Its text is the whole story for the user
// (what is wrong with the document and what to do), so the failure envelope shows it as it stands.
class RefusedDocumentError : public platform::Error {
public:
    RefusedDocumentError(const std::filesystem::path& document, const std::string& reason);
};

} // namespace quarveltool
