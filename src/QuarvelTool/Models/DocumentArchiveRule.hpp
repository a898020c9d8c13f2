#pragma once

#include <array>
#include <string_view>

namespace quarveltool {

// The rules an archive keeps for dump to unpack it. Each stands for one way in which unzip would read the archive
// otherwise than the check, or write more than the check allows; a refusal names the one it met first. The names are
// the ones docs/hostile-input.md lists them under.
enum class DocumentArchiveRule {
    endRecord,
    singleDisk,
    zip64EndRecord,
    directoryPlace,
    directoryCount,
    directoryEntry,
    extraFields,
    markerValues,
    unicodePath,
    formatVersion,
    encryption,
    compressionMethod,
    storedSizes,
    memberType,
    typeInExtraField,
    folderData,
    nameLength,
    nameDepth,
    nameCharacters,
    nameParts,
    nameVersionSuffix,
    nameEncoding,
    distinctNames,
    fileAsFolder,
    memberOrder,
    localHeader,
    localHeaderAgreement,
    dataDescriptor,
    deflateStream,
    declaredExpansion,
    expansionBound,
    fileSizeLimit,
};

struct DocumentArchiveRules {
    static constexpr std::size_t count = static_cast<std::size_t>(DocumentArchiveRule::fileSizeLimit) + 1;

    // Every rule, in the order of the enumeration.
    static const std::array<DocumentArchiveRule, count>& all();
    // The rule's short name, such as "member-order".
    static std::string_view name(DocumentArchiveRule rule);
    // What the rule asks of an archive, as one sentence.
    static std::string_view statement(DocumentArchiveRule rule);
};

} // namespace quarveltool
