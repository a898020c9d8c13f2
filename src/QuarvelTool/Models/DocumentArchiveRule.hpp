#pragma once

#include <array>
#include <string_view>

namespace quarveltool {

// The rules an archive keeps for dump to unpack it, each by its enumerator and its short name, the one
// docs/hostile-input.md lists it under. Each stands for one way in which unzip would read the archive otherwise than
// the check, or write more than the check allows; a refusal names the one it met first. A rule added to this list is in
// the enumeration and in DocumentArchiveRules::all(), and the program compiles only once the rule has its statement and
// advice (DocumentArchiveRule.cpp).
#define QUARVEL_DOCUMENT_ARCHIVE_RULES(RULE)                                                                           \
    RULE(endRecord, "end-record")                                                                                      \
    RULE(singleDisk, "single-disk")                                                                                    \
    RULE(zip64EndRecord, "zip64-end-record")                                                                           \
    RULE(directoryPlace, "directory-place")                                                                            \
    RULE(directoryCount, "directory-count")                                                                            \
    RULE(directoryEntry, "directory-entry")                                                                            \
    RULE(extraFields, "extra-fields")                                                                                  \
    RULE(markerValues, "marker-values")                                                                                \
    RULE(unicodePath, "unicode-path")                                                                                  \
    RULE(formatVersion, "format-version")                                                                              \
    RULE(encryption, "encryption")                                                                                     \
    RULE(compressionMethod, "compression-method")                                                                      \
    RULE(storedSizes, "stored-sizes")                                                                                  \
    RULE(memberType, "member-type")                                                                                    \
    RULE(typeInExtraField, "type-in-extra-field")                                                                      \
    RULE(folderData, "folder-data")                                                                                    \
    RULE(nameLength, "name-length")                                                                                    \
    RULE(nameDepth, "name-depth")                                                                                      \
    RULE(nameCharacters, "name-characters")                                                                            \
    RULE(nameParts, "name-parts")                                                                                      \
    RULE(nameVersionSuffix, "name-version-suffix")                                                                     \
    RULE(nameEncoding, "name-encoding")                                                                                \
    RULE(distinctNames, "distinct-names")                                                                              \
    RULE(fileAsFolder, "file-as-folder")                                                                               \
    RULE(memberOrder, "member-order")                                                                                  \
    RULE(localHeader, "local-header")                                                                                  \
    RULE(localHeaderAgreement, "local-header-agreement")                                                               \
    RULE(dataDescriptor, "data-descriptor")                                                                            \
    RULE(deflateStream, "deflate-stream")                                                                              \
    RULE(declaredExpansion, "declared-expansion")                                                                      \
    RULE(expansionBound, "expansion-bound")                                                                            \
    RULE(documentAtTop, "document-at-top")                                                                             \
    RULE(documentPages, "document-pages")                                                                              \
    RULE(fileSizeLimit, "file-size-limit")

enum class DocumentArchiveRule {
#define QUARVEL_DOCUMENT_ARCHIVE_RULE_ENUMERATOR(rule, name) rule,
    QUARVEL_DOCUMENT_ARCHIVE_RULES(QUARVEL_DOCUMENT_ARCHIVE_RULE_ENUMERATOR)
#undef QUARVEL_DOCUMENT_ARCHIVE_RULE_ENUMERATOR
};

struct DocumentArchiveRules {
#define QUARVEL_DOCUMENT_ARCHIVE_RULE_ONE(rule, name) +1
    static constexpr std::size_t count = 0 QUARVEL_DOCUMENT_ARCHIVE_RULES(QUARVEL_DOCUMENT_ARCHIVE_RULE_ONE);
#undef QUARVEL_DOCUMENT_ARCHIVE_RULE_ONE

    // Every rule, in the order of the enumeration.
    static const std::array<DocumentArchiveRule, count>& all();
    // The rule's short name, such as "member-order".
    static std::string_view name(DocumentArchiveRule rule);
    // What the rule asks of an archive, as one sentence.
    static std::string_view statement(DocumentArchiveRule rule);
    // What the user can do about an archive that breaks the rule, as one or two sentences.
    static std::string_view advice(DocumentArchiveRule rule);
};

} // namespace quarveltool
