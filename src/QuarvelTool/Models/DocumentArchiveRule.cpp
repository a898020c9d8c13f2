/*
 * Holds the wording for each way an archive can be refused, in two constant tables indexed by the
 * rule's number. The names table is expanded from the header's rule list, while the table of
 * statements and advice is written by hand and checked against the enumeration at compile time.
 * The look-ups convert a rule to its index and return views of string literals, which stay valid
 * for the whole run. Advice adds one step: the table stores a category, and advice() turns that
 * into text, so that rules with the same remedy share one wording.
 */
#include "QuarvelTool/Models/DocumentArchiveRule.hpp"

namespace quarveltool {

namespace {

// What the user can do about an archive that breaks a rule: zipping the files again makes a new archive, but keeps the
// members' names and what their data expand to.
enum class Advice { saveOrZipAgain, renameMember, zipOnUnix, makeSmaller, zipFolderContents, zipWithPages };

// One row of the hand-written table. The rule is stored only so that its place can be checked. A
// row that names no advice gets saveOrZipAgain, which suits faults in the archive's structure that
// a fresh archive does not carry over; a rule that zipping again would break once more needs its
// advice spelt out.
struct RuleText {
    DocumentArchiveRule rule;
    std::string_view statement;
    Advice advice = Advice::saveOrZipAgain;
};

using enum DocumentArchiveRule;

// The macro keeps only the second part of each list item, so this table follows the enumeration by
// construction: entry 0 is "end-record" and entry 33 is "file-size-limit". It needs no order check
// of its own.
constexpr std::array<std::string_view, DocumentArchiveRules::count> names{
#define QUARVEL_DOCUMENT_ARCHIVE_RULE_NAME(rule, name) name,
    QUARVEL_DOCUMENT_ARCHIVE_RULES(QUARVEL_DOCUMENT_ARCHIVE_RULE_NAME)
#undef QUARVEL_DOCUMENT_ARCHIVE_RULE_NAME
};

// In the order of the enumeration, which all() and the look-ups rely on; a rule without its text fails to compile.
constexpr std::array<RuleText, DocumentArchiveRules::count> texts{{
    {endRecord,
     "The end record is whole and starts within the last 66,000 bytes of the file; its comment reaches the end of the "
     "file or is followed by nothing but zero bytes."},
    {singleDisk,
     "The archive lies on one disk: every disk number is 0, every count on this disk is the whole count, and the zip64 "
     "locator counts one disk."},
    {zip64EndRecord,
     "A zip64 locator points at a whole zip64 end record right before it, within the last 128 KiB of the file, and the "
     "end record gives the zip64 record's values or leaves them to it."},
    {directoryPlace, "The directory ends exactly where the end record, or the zip64 end record, begins."},
    {directoryCount, "The end records count exactly the entries the directory holds."},
    {directoryEntry, "Every directory entry starts with its signature and lies whole within the directory."},
    {extraFields,
     "The extra fields of a header lie whole within them, with at most one zip64 field, which holds every size and "
     "offset the header leaves to it, and the user and group of an Info-ZIP Unix owners field lie within it."},
    {markerValues,
     "No size, compressed size or offset is 4,294,967,295 (0xFFFFFFFF) itself: that value marks one a zip64 field "
     "gives."},
    {unicodePath, "A Unicode Path extra field gives the member's own name."},
    {formatVersion,
     "No member needs a later version of the format than 4.5, nor the format of VMS, which unzip passes over."},
    {encryption, "No member is encrypted."},
    {compressionMethod, "Every member is stored or deflated."},
    {storedSizes, "A stored member's compressed size is its size."},
    {memberType,
     "Every member is a regular file or a folder by its attributes, as unzip reads them: no link, device, FIFO, socket "
     "or volume label."},
    {typeInExtraField,
     "A member made on Unix or a system like it gives its mode in its attributes, not in an extra field, which unzip "
     "would read it from."},
    {folderData, "A folder member holds no data."},
    {nameLength, "Every name is at most 1,000 bytes long.", Advice::renameMember},
    {nameDepth, "Every name lies at most 32 folders deep.", Advice::renameMember},
    {nameCharacters,
     "No name holds a control character, NUL, 0x7F, 0xFF or a backslash, which unzip drops or turns into a slash.",
     Advice::renameMember},
    {nameParts,
     "No name is empty, starts with a slash, or holds an empty, \".\" or \"..\" part, which unzip drops or renames.",
     Advice::renameMember},
    {nameVersionSuffix, "No file name ends with a semicolon followed only by digits, a version that unzip drops.",
     Advice::renameMember},
    {nameEncoding,
     "A name holds bytes beyond ASCII only where unzip keeps them as they are: not in a name it reads in the DOS code "
     "page for the system the member was made on, unless the name is marked as UTF-8 and both its headers have extra "
     "fields.",
     Advice::zipOnUnix},
    {distinctNames, "No two members have one name.", Advice::renameMember},
    {fileAsFolder, "No file has the name of a folder in another member's name.", Advice::renameMember},
    {memberOrder,
     "The members follow one another from the start of the file in the order of the directory, each right after the "
     "data and data descriptor of the one before, and the directory right after the last."},
    {localHeader, "Every member starts with a whole local header, with its signature."},
    {localHeaderAgreement,
     "Every local header gives its directory entry's name, flags and method, and its CRC and sizes, or zeros where a "
     "data descriptor follows."},
    {dataDescriptor,
     "A data descriptor follows a member's data exactly where its flags announce one, in one of its four forms, and "
     "gives the directory's CRC and sizes, of 8 bytes each after a Unicode Path field that unzip takes, which has it "
     "read them so."},
    {deflateStream,
     "Every deflated member's data are one whole deflate stream that ends with them, in which no block declares length "
     "codes without a distance code."},
    {declaredExpansion, "Every member's data expand to exactly the size and CRC its directory entry declares."},
    {expansionBound,
     "The members together expand to no more than the larger of 512 MiB and 100 times their compressed bytes.",
     Advice::makeSmaller},
    {documentAtTop, "The archive holds a member named document.json at its top, which unzip extracts as the document.",
     Advice::zipFolderContents},
    {documentPages,
     "Where unzip is given the pattern of the pages, some member it extracts matches it, a file under pages/ whose "
     "name "
     "ends in .json.",
     Advice::zipWithPages},
    {fileSizeLimit, "Unpacking writes no file larger than what the members may expand to."},
}};

// The index is not checked, so the rule must be one of the enumerators, not a number cast to the
// type.
const RuleText& textOf(DocumentArchiveRule rule) {
    return texts[static_cast<std::size_t>(rule)];
}

// Compares each row's rule with its index. If the singleDisk row were left out, zip64EndRecord,
// number 2, would stand at index 1 and fail. If the last row were left out, the array would fill
// its place with a zero rule, endRecord, at index 33, and fail too. A row too many does not get
// this far, as the array has no room for it.
constexpr bool isInOrder() {
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (static_cast<std::size_t>(texts[index].rule) != index) {
            return false;
        }
    }
    return true;
}
// Without this, a rule inserted in the middle of the list could silently give every later rule its
// neighbour's statement and advice.
static_assert(isInOrder(), "The texts of the rules follow the order of the enumeration");

} // namespace

const std::array<DocumentArchiveRule, DocumentArchiveRules::count>& DocumentArchiveRules::all() {
    // Built on the first call, which the language makes safe between threads, and kept until the
    // program ends, so callers may hold on to the reference.
    static const auto rules = [] {
        std::array<DocumentArchiveRule, count> ordered{};
        for (std::size_t index = 0; index < count; ++index) {
            ordered[index] = texts[index].rule;
        }
        return ordered;
    }();
    return rules;
}

std::string_view DocumentArchiveRules::name(DocumentArchiveRule rule) {
    return names[static_cast<std::size_t>(rule)];
}

std::string_view DocumentArchiveRules::statement(DocumentArchiveRule rule) {
    return textOf(rule).statement;
}

std::string_view DocumentArchiveRules::advice(DocumentArchiveRule rule) {
    // The switch has no default, which lets a compiler that checks enumerations warn about an
    // Advice without a case.
    switch (textOf(rule).advice) {
    case Advice::saveOrZipAgain:
        return "Save the document again from Sketch, or zip its files again with a common zip program.";
    // A name goes into the new archive unchanged: one of 1,001 bytes would break the name-length
    // rule again however often it is zipped.
    case Advice::renameMember:
        return "Zipping the files again keeps their names: give the member a name the rule allows, then zip the files "
               "again with a common zip program.";
    // Here the name itself may be fine. How unzip reads its bytes depends on the system the member
    // was made on, so the remedy is where to zip, not what to rename.
    case Advice::zipOnUnix:
        return "Zip the files again with a common zip program on Linux or macOS, which gives each name as its bytes "
               "stand.";
    // The bound grows with the compressed size only past 5.12 MiB: 3 MiB may expand to 512 MiB,
    // since 100 times 3 is less, while 10 MiB may expand to 1,000 MiB.
    case Advice::makeSmaller:
        return "Zipping the files again does not make them smaller: remove what makes the document so large in "
               "Sketch, and save it again.";
    // The rule wants the bare name document.json. Zipping a folder called doc stores
    // doc/document.json instead, which does not count as being at the top.
    case Advice::zipFolderContents:
        return "The document's folder was most likely zipped in place of its contents, or as \u201C.\u201D, which "
               "starts every name with \u201C./\u201D, or its document.json is misspelt: zip the files inside the "
               "folder by their names, as in \u201Czip -r doc.sketch document.json meta.json pages\u201D, with "
               "document.json at the top under that name, or save the document again from Sketch.";
    // An archive of document.json and meta.json alone keeps the document-at-top rule yet breaks
    // this one, so the two need separate advice.
    case Advice::zipWithPages:
        return "The pages folder was most likely left out, as zip leaves out what folders hold unless it is given -r, "
               "or the pages are misspelt: zip the files inside the document's folder again with their folders, as in "
               "\u201Czip -r doc.sketch document.json meta.json pages\u201D, each page named pages/<identifier>.json, "
               "or save the document again from Sketch.";
    }
    // Each Advice above returns from its own case; one added without a case would end here with an
    // empty text.
    return {};
}

} // namespace quarveltool
