/*
 * Builds the platform error for a refused document: the reason completes a sentence begun with the
 * quoted path, which is also attached under platform::filePathKey.
 */
#include "QuarvelTool/Models/RefusedDocumentError.hpp"

#include "QuarvelTool/Constant.hpp"

namespace quarveltool {

RefusedDocumentError::RefusedDocumentError(const std::filesystem::path& document, const std::string& reason)
    : platform::Error(std::string(Constant::reverseDNSPrefix) + ".osx.errorDomain.Dump", 1,
                      "The document “" + document.string() + "” " + reason,
                      {{platform::filePathKey, document.string()}}) {}

} // namespace quarveltool
