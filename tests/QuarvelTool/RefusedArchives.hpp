/*
 * Builds ZIP archives that are each paired with the rule they break, so that a check and dump can
 * be held against them. They start from members handed to an ArchiveForge, in the main those of a
 * two-member document. Damage is done before forging, by a callback that changes members or
 * layout, or after it, by patching named fields and raw bytes while the rest stays as written;
 * some cases do both. refusedArchives() gathers the cases into a table of description, expected
 * rule and forging function. Fields are addressed by member index, so the order of the members
 * decides what a patch hits.
 */
#pragma once

// Archives that careful readers could read in more than one way, one or more of each kind that dump refuses to
// unpack: each is a small valid document with one thing changed.

#include "QuarvelTool/ArchiveForge.hpp"

#include "QuarvelTool/Models/DocumentArchiveRule.hpp"

#include <functional>
#include <string>
#include <vector>

namespace fixture {

// A small valid document: its document file deflated, one page stored. Both names are 13 characters long.
inline std::vector<ForgedMember> smallDocumentMembers() {
    // The order counts: document.json is member 0 and the page member 1, and the cases below name
    // their fields by these indexes, as in local[0] or central[1]. The equal name lengths let a
    // case write "pages/P2.json", also 13 bytes, over the page's name without moving the bytes
    // behind it.
    return {forgedFile("document.json", R"({"_class":"document","do_objectID":"D1","pages":[]})"),
            forgedFile("pages/P1.json", R"({"_class":"page","do_objectID":"P1"})", storedMethod)};
}

// The small document, its members and layout changed before it is forged.
inline ForgedArchive smallDocument(const std::function<void(ArchiveForge&)>& change = nullptr) {
    // The forge is made anew on each call, so one case's changes can't reach another's archive.
    ArchiveForge forge(smallDocumentMembers());
    // The default is an empty function, and calling an empty std::function throws
    // std::bad_function_call. Without a change the valid document itself comes out, ready to be
    // patched after forging.
    if (change) {
        change(forge);
    }
    return forge.forge();
}

// The small document, its first member changed before it is forged.
inline ForgedArchive smallDocumentWithFirstMember(const std::function<void(ForgedMember&)>& change) {
    // The reference captures hold because smallDocument calls the lambda before it returns. A
    // change must be given here: the outer lambda is never empty, so the test in smallDocument
    // doesn't catch an empty inner one.
    return smallDocument([&](ArchiveForge& forge) { change(forge.members[0]); });
}

// The number plus the difference, written over the field.
inline ForgedArchive& shift(ForgedArchive& archive, std::string_view field, std::int64_t difference) {
    // A negative difference becomes a huge unsigned number and the sum wraps modulo 2^64: -1 turns
    // into 2^64 - 1, and a field of 2 ends up as 1. The field must therefore be at least as large
    // as what is taken from it, or the result wraps to a huge value.
    return archive.set(field, archive.get(field) + static_cast<std::uint64_t>(difference));
}

// Takes the archive by value and gives back the changed copy, so it can be fed a fresh
// smallDocument() or a named archive that stays as it was. Each field moves from its own value, so
// fields that agreed before still agree afterwards. That is how a case changes a size in both
// headers without also making the headers disagree.
inline ForgedArchive shifted(ForgedArchive archive, const std::vector<std::string>& fields, std::int64_t difference) {
    for (const auto& field : fields) {
        shift(archive, field, difference);
    }
    return archive;
}

// Unix modes live in the upper 16 bits of the external attributes and DOS attributes in the lower
// ones, which end up zero here. A link of mode 0120777, or 0xA1FF, gives 0xA1FF0000. Whatever
// attributes the member had are replaced, not merged.
inline ForgedMember withAttributes(ForgedMember member, std::uint32_t mode) {
    member.externalAttributes = mode << 16;
    return member;
}

// A stored member whose data hold the local header and data of the next member, whose directory entry points there:
// the two overlap.
inline ForgedArchive quotedMember() {
    // A separate archive of P2 alone is forged first, only to obtain a correct local record to
    // quote.
    auto quoted = ArchiveForge({forgedFile("pages/P2.json", "{}", storedMethod)}).forge();
    // All that stands before the first directory entry is P2's local header and its stored data.
    auto quotedRecord = quoted.bytes.substr(0, quoted.offsetOf("central[0]"));
    ArchiveForge forge(
        {forgedFile("pages/P1.json", quotedRecord, storedMethod), forgedFile("pages/P2.json", "{}", storedMethod)});
    // Only P1's local record is written, while P2 keeps its directory entry. The sole local header
    // of P2 is then the copy inside P1's data, which has to be stored for that header to appear
    // there byte for byte.
    forge.localOrder = {0};
    auto archive = forge.forge();
    // The entry is pointed at the first byte of P1's data, where the quoted header begins. Header
    // and entry describe the same name and content, so the overlap is what remains wrong.
    return archive.set("central[1].offset", archive.offsetOf("local[0].data"));
}

// The stored page's data taken as reaching 4 bytes further, into the directory, with the CRC of what they then hold.
inline ForgedArchive pageReachingIntoTheDirectory() {
    // All four sizes grow together: a compressed size unlike the size would break storedSizes, and
    // a change in one header alone would break localHeaderAgreement. The page is the last member
    // before the directory, so the 4 bytes gained are the first 4 of central[0].
    auto archive =
        shifted(smallDocument(),
                {"local[1].compressedSize", "local[1].size", "central[1].compressedSize", "central[1].size"}, 4);
    // The size is read back after the shift, so the slice already includes the 4 bytes of the
    // directory.
    auto reach = archive.bytes.substr(archive.offsetOf("local[1].data"), archive.get("central[1].size"));
    // With the CRC of the longer data in both headers, a reader that extracts the page finds
    // nothing amiss in it. Only comparing the end of the data with the start of the directory
    // shows the overlap.
    return archive.set("local[1].crc", crc32Of(reach)).set("central[1].crc", crc32Of(reach));
}

// A fixed-Huffman deflate block whose first code is a match of 3 bytes at distance 1, before any byte was written:
// zlib stops on it, lenient inflaters write what their window held.
inline const std::string matchBeforeAnyOutput("\x03\x02\x00", 3);

// The small document with bytes put between its directory and its end record, or its zip64 end record, whose
// locator then points past them.
inline ForgedArchive withBytesAfterTheDirectory(bool zip64End) {
    // The flag is copied into the lambda and decides whether the forge writes a zip64 end record
    // and locator ahead of the end record.
    auto archive = smallDocument([=](ArchiveForge& forge) { forge.zip64End = zip64End; });
    // The locator gives the place of the zip64 end record, which "JUNK" pushes 4 bytes further, so
    // its offset has to rise by 4 or the case would break zip64EndRecord instead. It is set before
    // the insertion moves the bytes. Without zip64 nothing needs correcting, since the directory's
    // own offset lies before the inserted bytes.
    if (zip64End) {
        shift(archive, "locator.recordOffset", 4);
    }
    archive.bytes.insert(archive.offsetOf(zip64End ? "zip64End" : "end"), "JUNK");
    return archive;
}

// A zip64 end record holding extensible data of that many bytes, which put its start that far before the locator.
inline ForgedArchive withZip64EndRecordOf(std::size_t extensibleBytes) {
    // The record keeps its start, so the locator's offset stays right; only the record's length
    // and the place of what follows it change.
    auto archive = smallDocument([](ArchiveForge& forge) { forge.zip64End = true; });
    // The declared size grows by exactly the bytes inserted next. Otherwise the record would fail
    // for its size and not for its distance from the end. For 130 << 10, or 133,120 bytes, its
    // start lies beyond 128 KiB, which is 131,072, before the end of the file.
    shift(archive, "zip64End.recordSize", static_cast<std::int64_t>(extensibleBytes));
    archive.bytes.insert(archive.offsetOf("locator.signature"), std::string(extensibleBytes, '\0'));
    return archive;
}

// An ASi Unix extra field giving the mode, as unzip reads it where the attributes give none.
inline std::string asiUnixField(std::uint16_t mode, std::string_view linkTarget = "") {
    // The fixed part is 14 bytes: checksum 4, mode 2, size or device 4, user 2 and group 2. The
    // link target takes the rest of the field, so "/etc/passwd" with its 11 bytes makes 25. Only
    // the mode and the target carry a value; the others are zero.
    return extraField(0x756e, littleEndian(0, 4) + littleEndian(mode, 2) + littleEndian(0, 4) + littleEndian(0, 2) +
                                  littleEndian(0, 2) + std::string(linkTarget));
}

// The "version made by" of a member made on MS-DOS, and the flag of a name in UTF-8.
inline constexpr std::uint16_t madeOnMSDOS = 20;
inline constexpr std::uint16_t utf8NameFlag = 0x800;

// The small document with a third member of that name beside its two.
inline ForgedArchive smallDocumentWithMemberNamed(std::string name) {
    // The new member goes to the end and so has index 2, which is why cases that patch it
    // afterwards use central[2] and local[2].
    return smallDocument([&](ArchiveForge& forge) { forge.members.push_back(forgedFile(name, "{}", storedMethod)); });
}

// The small document with a member of an empty name among its two, before the one at that index, with the extra field
// given in both headers.
inline ForgedArchive smallDocumentWithEmptyNameAt(std::size_t index, const std::string& extra = "") {
    // Index 0 puts the nameless member first and index 1 right behind document.json. The place
    // matters because a reader that skips empty names may carry over the name of the member
    // before. An index above 2 would lie outside the two members and make the insertion undefined.
    return smallDocument([&](ArchiveForge& forge) {
        auto member = forgedFile("", "{}", storedMethod);
        // Both headers get the same field, so the case doesn't rest on a difference between them.
        member.localExtra = member.centralExtra = extra;
        forge.members.insert(forge.members.begin() + static_cast<std::ptrdiff_t>(index), member);
    });
}

// One row of the table. The last field has a default, so rows leave it out unless dump accepts the
// archive that the check refuses.
struct RefusedArchive {
    // A bare pointer that the row doesn't own; the table gives it string literals, which live as
    // long as the program.
    const char* kind;
    // The rule the archive breaks, and no other that the check meets before it.
    quarveltool::DocumentArchiveRule rule;
    // Called only when the archive is wanted, so building the table forges nothing, and each call
    // yields a fresh archive that a test may alter freely.
    std::function<ForgedArchive()> forge;
    // Whether dump refuses it too: dump's patterns match no name that breaks the rule only where unzip is given no
    // pattern, and dump leaves such a member a hole.
    bool isRefusedByDump = true;
};

// Builds the whole table anew on each call. When adding a row, change every companion field that
// another rule compares, such as the same value in the other header or the second of two counts.
// Otherwise the archive may be refused for a different rule than the one the row names.
inline std::vector<RefusedArchive> refusedArchives() {
    using enum quarveltool::DocumentArchiveRule;
    // These lists cover both headers, so shifting them keeps the headers in agreement and leaves
    // the deflate stream as the only thing to contradict them. The lambdas using them capture by
    // copy because they are called after this function has returned, when its locals are gone.
    const std::vector<std::string> declaredSizes{"local[0].size", "central[0].size"};
    const std::vector<std::string> declaredCRCs{"local[0].crc", "central[0].crc"};
    return {
        // The two headers of a member disagree.
        {"the local header says bzip2 where the directory says deflate", localHeaderAgreement,
         [] { return smallDocument().set("local[0].method", 12); }},
        {"the local header says deflate where the directory says stored", localHeaderAgreement,
         [] { return smallDocument().set("local[1].method", deflatedMethod); }},
        {"the local header names another member", localHeaderAgreement,
         [] { return smallDocument().setBytes("local[1].name", "pages/P2.json"); }},
        {"the local header has other flags", localHeaderAgreement,
         [] { return smallDocument().set("local[0].flags", 0x800); }},
        {"the local header gives another CRC", localHeaderAgreement,
         [] { return shifted(smallDocument(), {"local[0].crc"}, 1); }},
        {"the local header gives another compressed size", localHeaderAgreement,
         [] { return shifted(smallDocument(), {"local[0].compressedSize"}, 1); }},
        {"the local header gives another size", localHeaderAgreement,
         [] { return shifted(smallDocument(), {"local[0].size"}, -1); }},
        {"the local zip64 field gives another size", localHeaderAgreement,
         [] {
             // The size that counts for such a member is the one in its zip64 field, so it is
             // moved there, and in the local header alone; the directory's zip64 field keeps the
             // true one.
             auto archive = smallDocumentWithFirstMember([](ForgedMember& member) { member.zip64 = true; });
             return shifted(archive, {"local[0].zip64.size"}, 1);
         }},
        {"the local header gives another size than the descriptor", localHeaderAgreement,
         [] {
             // Where a descriptor follows, the local header may leave its sizes at zero. One more
             // than the directory's size is neither zero nor right, so a check that skips the
             // local sizes of such members would miss it.
             auto archive = smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.descriptor = DataDescriptor::bytes16; });
             return archive.set("local[0].size", archive.get("central[0].size") + 1);
         }},
        // Data descriptors.
        {"the descriptor gives another CRC", dataDescriptor,
         [] {
             // The descriptor forms differ in length: 12 bytes are a CRC and two 4-byte sizes, 16
             // add a 4-byte signature in front, and 24 keep the signature but widen both sizes to
             // 8 bytes. This case and the next two put one wrong field into each form.
             auto archive = smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.descriptor = DataDescriptor::bytes16; });
             return shifted(archive, {"descriptor[0].crc"}, 1);
         }},
        {"the descriptor gives another compressed size", dataDescriptor,
         [] {
             auto archive = smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.descriptor = DataDescriptor::bytes24; });
             return shifted(archive, {"descriptor[0].compressedSize"}, 1);
         }},
        {"the descriptor gives another size", dataDescriptor,
         [] {
             auto archive = smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.descriptor = DataDescriptor::bytes12; });
             return shifted(archive, {"descriptor[0].size"}, -1);
         }},
        {"a 16-byte descriptor after a Unicode Path field that unzip takes, which has it read 8 bytes more",
         dataDescriptor,
         [] {
             // The field holds the member's own name and the CRC of that name, so unzip takes it
             // although it renames nothing, and unicodePath isn't broken. The 8 bytes more are the
             // difference between a descriptor of 24 bytes and this one of 16.
             return smallDocumentWithFirstMember([](ForgedMember& member) {
                 member.descriptor = DataDescriptor::bytes16;
                 member.localExtra = unicodePathField(member.name, member.name);
             });
         }},
        {"no descriptor follows where the flags announce one", dataDescriptor,
         [] { return smallDocumentWithFirstMember([](ForgedMember& member) { member.flags = 8; }); }},
        {"a descriptor follows where the flags announce none", dataDescriptor,
         [] {
             // Forged with a descriptor so that its 16 bytes really stand between the two members;
             // the flag announcing them is cleared only afterwards.
             auto archive = smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.descriptor = DataDescriptor::bytes16; });
             // Without the flag a reader relies on the local header, so that header needs the true
             // values copied from the directory. Otherwise the headers would disagree, and the
             // stray descriptor wouldn't be what is wrong.
             for (const char* field : {"crc", "compressedSize", "size"}) {
                 archive.set("local[0]." + std::string(field), archive.get("central[0]." + std::string(field)));
             }
             // Cleared in both headers, since a difference in flags is a case of its own under
             // localHeaderAgreement.
             return archive.set("local[0].flags", 0).set("central[0].flags", 0);
         }},
        // Methods and encryption.
        {"both headers say bzip2", compressionMethod,
         [] { return smallDocumentWithFirstMember([](ForgedMember& member) { member.method = 12; }); }},
        {"both headers say deflate64", compressionMethod,
         [] { return smallDocumentWithFirstMember([](ForgedMember& member) { member.method = 9; }); }},
        {"the directory says LZMA where the local header says deflate", compressionMethod,
         [] { return smallDocument().set("central[0].method", 14); }},
        {"an encrypted member", encryption,
         [] { return smallDocumentWithFirstMember([](ForgedMember& member) { member.flags = 1; }); }},
        // Deflate streams.
        {"a deflate stream whose first match reaches back before any output", deflateStream,
         [] {
             // A match of 3 bytes at distance 1 in a window of zeros yields three zero bytes. The
             // content is set to just those, so an inflater that lets the match through gets what
             // the member is meant to hold, and comparing output alone wouldn't expose it.
             return smallDocumentWithFirstMember([](ForgedMember& member) {
                 member.content = std::string(3, '\0');
                 member.data = matchBeforeAnyOutput;
             });
         }},
        {"a deflate stream cut short of its end", deflateStream,
         [] {
             return smallDocumentWithFirstMember([](ForgedMember& member) {
                 // The code that ends the last block closes the stream, so dropping 2 bytes takes
                 // away at least part of it. A reader that keeps what it has inflated so far,
                 // without asking whether the stream ended, would not notice.
                 auto stream = deflateRaw(member.content);
                 member.data = stream.substr(0, stream.size() - 2);
             });
         }},
        {"a byte after the end of a deflate stream, within the member's data", deflateStream,
         [] {
             // An inflater stops at the end of the final block and has the whole, correct content
             // by then. The extra byte shows only when the input it used is compared with the
             // member's compressed size.
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.data = deflateRaw(member.content) + "X"; });
         }},
        {"a dynamic deflate block declaring length codes but no distance code", deflateStream,
         [] {
             // The length is passed with the literal because the bytes hold NULs, at which a
             // std::string made from the pointer alone would end.
             return smallDocumentWithFirstMember([](ForgedMember& member) {
                 member.content = "AAAAA";
                 member.data = std::string("\x0d\xc0\x81\x08\x00\x00\x00\x00\x20\xb6\xfd\xa5\x2e\x10", 14);
             });
         }},
        {"a stored deflate block, then a dynamic block declaring length codes but no distance code", deflateStream,
         [] {
             // The same dynamic block as in the case before, behind a stored block of 8 bytes: 5
             // of header and the 3 of "xyz". A check that looked only at the first block of a
             // stream would let it through.
             return smallDocumentWithFirstMember([](ForgedMember& member) {
                 member.content = "xyzAAAAA";
                 member.data = std::string("\x00\x03\x00\xfc\xff"
                                           "xyz",
                                           8) +
                               std::string("\x0d\xc0\x81\x08\x00\x00\x00\x00\x20\xb6\xfd\xa5\x2e\x10", 14);
             });
         }},
        {"a deflate stream giving more bytes than declared", declaredExpansion,
         [=] { return shifted(smallDocument(), declaredSizes, -1); }},
        {"a deflate stream giving more bytes than declared before it is cut short", declaredExpansion,
         [] {
             // Even cut short, the stream yields far more than 3 bytes before its input runs out.
             // The expected rule is therefore declaredExpansion and not deflateStream, which holds
             // only if output is counted against the declared size while inflating, not after the
             // stream has ended.
             auto archive = smallDocumentWithFirstMember([](ForgedMember& member) {
                 member.content = std::string(1'000, 'x');
                 auto stream = deflateRaw(member.content);
                 member.data = stream.substr(0, stream.size() - 2);
             });
             // Set after forging, in both headers, so that they agree on the 3 bytes.
             return archive.set("local[0].size", 3).set("central[0].size", 3);
         }},
        {"a deflate stream giving fewer bytes than declared", declaredExpansion,
         [=] { return shifted(smallDocument(), declaredSizes, 1); }},
        {"a deflate stream giving another CRC than declared", declaredExpansion,
         [=] { return shifted(smallDocument(), declaredCRCs, 1); }},
        {"a stored member whose sizes differ", storedSizes,
         [] {
             // The compressed sizes stay as they are, and a stored member needs both sizes equal.
             // Moving the size in both headers keeps this from being a disagreement between them.
             return shifted(smallDocument(), {"local[1].size", "central[1].size"}, 1);
         }},
        // The members do not tile the file.
        {"a byte before the archive", directoryPlace,
         [] {
             // Inserted after forging, so no offset knows of the byte: the end record places the
             // directory one byte too early. The next case puts the byte in before forging, where
             // the offsets count it; the directory is then found, and what is wrong is that the
             // first member doesn't start at the beginning.
             auto archive = smallDocument();
             archive.bytes.insert(0, "X");
             return archive;
         }},
        {"a byte before the archive, counted in every offset", memberOrder,
         [] { return smallDocument([](ArchiveForge& forge) { forge.before = "X"; }); }},
        {"a gap between two members", dataDescriptor,
         [] { return smallDocumentWithFirstMember([](ForgedMember& member) { member.gapAfter = "\n"; }); }},
        {"a member's data reaching into the directory", memberOrder, pageReachingIntoTheDirectory},
        {"a member's data holding the next member", memberOrder, quotedMember},
        {"two directory entries of one local header", memberOrder,
         [] {
             // The second entry becomes a copy of the first and uses its local header. It needs a
             // name of its own, as two equal names would break distinctNames. That name then
             // differs from the one in the shared header, so memberOrder has to be checked before
             // the names of the two headers are compared.
             return smallDocument([](ArchiveForge& forge) {
                 forge.members[1] = forge.members[0];
                 forge.members[1].name = "pages/P2.json";
                 forge.members[1].sharesLocalOf = 0;
             });
         }},
        {"a directory entry placing its member past the directory", memberOrder,
         [] {
             // The end record lies behind the directory, so no local header can start at the
             // offset given.
             auto archive = smallDocument();
             return archive.set("central[1].offset", archive.offsetOf("end"));
         }},
        {"bytes of no member before an empty directory", memberOrder,
         [] {
             // With no members there is no entry whose offset could look wrong. Only the directory
             // starting at 4 instead of 0 shows that the file holds bytes belonging to nothing.
             ArchiveForge forge({});
             forge.before = "JUNK";
             return forge.forge();
         }},
        {"local headers in the reverse of the directory's order", memberOrder,
         [] { return smallDocument([](ArchiveForge& forge) {
                  // The page's record is written first, while the directory still lists
                  // document.json first. Each offset is right by itself, but they descend from one
                  // entry to the next.
                  forge.localOrder = {1, 0};
              }); }},
        {"a directory whose declared size covers its first entry only", directoryPlace,
         [] {
             // The distance between the two entries is the length of the first, so the declared
             // directory ends where the second begins. The count still says two, yet the rule
             // expected is the one about place: the declared end no longer meets the end record.
             auto archive = smallDocument();
             return archive.set("end.directorySize", archive.offsetOf("central[1]") - archive.offsetOf("central[0]"));
         }},
        {"an end record counting one member fewer", directoryCount,
         [] {
             // Both counts move together, because a count on this disk unlike the total would
             // break singleDisk first. The same holds for the case after this one.
             return shifted(smallDocument(), {"end.entries", "end.entriesOnDisk"}, -1);
         }},
        {"an end record counting one member more", directoryCount,
         [] {
             return shifted(smallDocument(), {"end.entries", "end.entriesOnDisk"}, 1);
         }},
        {"an end record placing the directory a byte further", directoryPlace,
         [] { return shifted(smallDocument(), {"end.directoryOffset"}, 1); }},
        {"a zip64 end record placing the directory a byte earlier", directoryPlace,
         [] {
             auto archive = smallDocument([](ArchiveForge& forge) { forge.zip64End = true; });
             return shifted(archive, {"zip64End.directoryOffset"}, -1);
         }},
        {"a zip64 locator pointing past the zip64 end record", zip64EndRecord,
         [] {
             // The locator then points at the second byte of the record, where its signature can't
             // be found.
             auto archive = smallDocument([](ArchiveForge& forge) { forge.zip64End = true; });
             return shifted(archive, {"locator.recordOffset"}, 1);
         }},
        {"a byte after the end record", endRecord,
         [] { return smallDocument([](ArchiveForge& forge) { forge.after = "X"; }); }},
        {"an archive comment shorter than what follows the end record", endRecord,
         [] {
             // The comment has 5 bytes and the field then admits 2, so 3 bytes are left after the
             // end of the archive as declared.
             auto archive = smallDocument([](ArchiveForge& forge) { forge.comment = "notes"; });
             return archive.set("end.commentLength", 2);
         }},
        // Names.
        {"a NUL in a name", nameCharacters,
         [] {
             // The explicit length keeps what follows the NUL: 13 bytes of name, the NUL and 4
             // more make 18. A reader that stops at the NUL sees "pages/P2.json", one that goes by
             // the length sees a name ending in ".png".
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.name = std::string("pages/P2.json\0.png", 18); });
         }},
        // unzip reads a name up to its NUL whether it extracts the member or not, and takes a Unicode Path field whose
        // CRC is that of the part before it.
        {"a NUL in the name of a member that unzip does not extract, with a Unicode Path field", nameCharacters,
         [] {
             return smallDocument([](ArchiveForge& forge) {
                 auto member = forgedFile(std::string("images/a.png\0b", 14), "{}", storedMethod);
                 // find gives 12, so the CRC is taken over "images/a.png" alone, as unzip would
                 // compute it after stopping at the NUL. A CRC over all 14 bytes would keep unzip
                 // from taking the field.
                 member.centralExtra = unicodePathField(member.name.substr(0, member.name.find('\0')), member.name);
                 member.localExtra = member.centralExtra;
                 forge.members.push_back(member);
             });
         }},
        // unzip reads no empty name, and the member goes by the name before it, or by none.
        {"an empty name first", nameParts, [] { return smallDocumentWithEmptyNameAt(0); }},
        {"an empty name after document.json", nameParts, [] { return smallDocumentWithEmptyNameAt(1); }},
        {"an empty name after a name that unzip does not match", nameParts,
         [] {
             // The two are added in this order so that the nameless member comes right behind one
             // that unzip leaves out; the name it might inherit is then "images/a.png" and not
             // that of a member it extracts.
             return smallDocument([](ArchiveForge& forge) {
                 forge.members.push_back(forgedFile("images/a.png", "{}", storedMethod));
                 forge.members.push_back(forgedFile("", "{}", storedMethod));
             });
         }},
        {"an empty name first, with a Unicode Path field of its own CRC", nameParts,
         [] { return smallDocumentWithEmptyNameAt(0, unicodePathField("", "")); }},
        {"an empty name with a Unicode Path field of the CRC of the name before it", nameParts,
         [] { return smallDocumentWithEmptyNameAt(1, unicodePathField("document.json", "")); }},
        {"two members of the same name", distinctNames,
         [] { return smallDocument([](ArchiveForge& forge) { forge.members[1].name = forge.members[0].name; }); }},
        {"a Unicode Path field renaming a member in both headers", unicodePath,
         [] {
             // The first argument is the name whose CRC the field holds, and it has to equal the
             // header's own name for the field to be taken. Readers that know the field then see
             // "pages/P2.json", the others "junk.bin". The field is in both headers, so comparing
             // them doesn't reveal it.
             return smallDocumentWithFirstMember([](ForgedMember& member) {
                 member.name = "junk.bin";
                 member.localExtra = member.centralExtra = unicodePathField("junk.bin", "pages/P2.json");
             });
         }},
        {"a Unicode Path field renaming a member in its directory entry", unicodePath,
         [] {
             // Only the directory entry carries the field, so a reader listing the directory may
             // use another name than one walking the local headers. The next case turns this
             // round.
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.centralExtra = unicodePathField(member.name, "pages/P2.json"); });
         }},
        {"a Unicode Path field renaming a member in its local header", unicodePath,
         [] {
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.localExtra = unicodePathField(member.name, "pages/P2.json"); });
         }},
        {"an extra field running past the extra fields", extraFields,
         [] {
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.centralExtra = "\xfe\xca\x08\x00ab"; });
         }},
        {"an extra field cut inside its header", extraFields,
         [] { return smallDocumentWithFirstMember([](ForgedMember& member) { member.localExtra = "\xfe\xca\x08"; }); }},
        {"two zip64 fields in a directory entry", extraFields,
         [] {
             // zip64 makes the forge write a zip64 field, and the extra field adds a second one of
             // the same id, with 24 bytes or room for three 8-byte values. Readers taking the
             // first and readers taking the last would get different sizes.
             return smallDocumentWithFirstMember([](ForgedMember& member) {
                 member.zip64 = true;
                 member.centralExtra = extraField(0x0001, std::string(24, '\0'));
             });
         }},
        {"a zip64 field giving the marker itself as a size", markerValues,
         [] {
             // 0xFFFFFFFF in a 32-bit size field means that the real size is in the zip64 field.
             // When that field holds the same number, a reader that judges by the value can't tell
             // a size already looked up from one still to be looked up. Both headers are set, so
             // they agree.
             auto archive = smallDocumentWithFirstMember([](ForgedMember& member) { member.zip64 = true; });
             return archive.set("central[0].zip64.size", 0xFFFFFFFF).set("local[0].zip64.size", 0xFFFFFFFF);
         }},
        {"a zip64 field too short for the sizes it gives", extraFields,
         [] {
             // Each size in the field takes 8 bytes, 16 for the two. A length of 8 leaves room for
             // the first only, though the header still sends the reader there for both.
             auto archive = smallDocumentWithFirstMember([](ForgedMember& member) { member.zip64 = true; });
             return archive.set("central[0].zip64.length", 8);
         }},
        {"Info-ZIP Unix owners in a local header whose user's size runs past the field", extraFields,
         [] {
             // The user's size says 200 bytes, and the group's size is found by stepping over the
             // user. A reader that took that step without comparing it with the field's length
             // would read far outside it.
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.localExtra = unixOwnersField(200, 4, 7); });
         }},
        {"Info-ZIP Unix owners in a directory entry whose group's size runs past the field", extraFields,
         [] {
             // Here the user's 4 bytes fit, so checking the first size isn't enough: the group's
             // size has to be compared with what is left of the field as well.
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.centralExtra = unixOwnersField(4, 5, 11); });
         }},
        // What the attributes make of a member.
        {"a symbolic link", memberType,
         [] {
             // The content of a link is its target, so this member would become a link to
             // /etc/passwd. It is added as a third member, which leaves the other two as valid as
             // before.
             return smallDocument([](ArchiveForge& forge) {
                 forge.members.push_back(
                     withAttributes(forgedFile("pages/P2.json", "/etc/passwd", storedMethod), 0120777));
             });
         }},
        {"a FIFO", memberType,
         [] {
             // The octal digits above the last four give the type: 010 a FIFO, 020 a character
             // device, 060 a block device, 0140 a socket and 0120 a link. Content and the
             // permissions 0644 stay plain in this case and the three that follow, so the type
             // alone is what the check can object to.
             return smallDocumentWithFirstMember([](ForgedMember& member) { member = withAttributes(member, 010644); });
         }},
        {"a character device", memberType,
         [] {
             return smallDocumentWithFirstMember([](ForgedMember& member) { member = withAttributes(member, 020644); });
         }},
        {"a block device", memberType,
         [] {
             return smallDocumentWithFirstMember([](ForgedMember& member) { member = withAttributes(member, 060644); });
         }},
        {"a socket", memberType,
         [] {
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member = withAttributes(member, 0140644); });
         }},
        {"a folder holding data", folderData,
         [] {
             // The name ending with a slash makes the member a folder, while "{}" gives it 2 bytes
             // that a reader creating a folder has nowhere to put. It goes first, before the page
             // it contains.
             return smallDocument([](ArchiveForge& forge) {
                 auto folder = forgedFolder("pages/");
                 folder.content = "{}";
                 forge.members.insert(forge.members.begin(), folder);
             });
         }},
        {"a symbolic link made on MS-DOS, its mode agreeing with the DOS attributes", memberType,
         [] {
             // The upper byte of the version says which system made the member, and 20 leaves it
             // 0, for MS-DOS. A check that read the mode only of members marked as made on Unix
             // would miss the link.
             auto archive = smallDocument().set("central[1].versionMadeBy", madeOnMSDOS);
             // 0120644 is 0xA1A4, and 0xA1A40000 has its highest bit set. Shifted as an int it
             // would be negative, and widening it could fill the bits above, so it is shifted as
             // unsigned.
             return archive.set("central[1].externalAttributes", std::uint32_t{0120644} << 16);
         }},
        {"a volume label", memberType,
         [] { return smallDocument().set("central[0].externalAttributes", (regularFileMode << 16) | 0x08); }},
        {"no mode in the attributes of a member made on Unix, and an ASi Unix field making it a link", typeInExtraField,
         [] {
             // Zero attributes leave no mode, which is what makes unzip turn to the extra field.
             // With the usual regular mode in place the field would not decide the type.
             return smallDocumentWithFirstMember([](ForgedMember& member) {
                 member.externalAttributes = 0;
                 member.centralExtra = asiUnixField(0120777, "/etc/passwd");
             });
         }},
        {"PKWARE's verification bit over a regular mode, and an ASi Unix field making it a link", typeInExtraField,
         [] {
             // The attributes keep their regular mode here. A check that looked into the extra
             // field only when the mode is zero would take this member for a plain file.
             auto archive = smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.centralExtra = asiUnixField(0120777, "/etc/passwd"); });
             return archive.set("central[0].internalAttributes", 4);
         }},
        // The directory and the records that place it.
        {"bytes between the directory and the end record", directoryPlace,
         [] { return withBytesAfterTheDirectory(false); }},
        {"bytes between the directory and the zip64 end record", directoryPlace,
         [] { return withBytesAfterTheDirectory(true); }},
        {"a directory entry without its signature", directoryEntry,
         [] { return smallDocument().set("central[1].signature", 0x02014b51); }},
        {"a directory entry whose comment runs past the directory", directoryEntry,
         [] { return smallDocument().set("central[1].commentLength", 4); }},
        {"an end record on a second disk", singleDisk, [] { return smallDocument().set("end.disk", 1); }},
        {"an end record counting other members on its disk than in all", singleDisk,
         [] { return shifted(smallDocument(), {"end.entriesOnDisk"}, -1); }},
        {"a member starting on a second disk", singleDisk,
         [] { return smallDocument().set("central[1].diskStart", 1); }},
        {"a zip64 locator counting two disks", singleDisk,
         [] { return smallDocument([](ArchiveForge& forge) { forge.zip64End = true; }).set("locator.disks", 2); }},
        {"a zip64 locator counting no disk", singleDisk,
         [] { return smallDocument([](ArchiveForge& forge) { forge.zip64End = true; }).set("locator.disks", 0); }},
        {"a zip64 locator placing the zip64 end record on a second disk", singleDisk,
         [] { return smallDocument([](ArchiveForge& forge) { forge.zip64End = true; }).set("locator.disk", 1); }},
        {"a zip64 end record on a second disk", singleDisk,
         [] { return smallDocument([](ArchiveForge& forge) { forge.zip64End = true; }).set("zip64End.disk", 1); }},
        {"a zip64 end record counting other members on its disk than in all", singleDisk,
         [] {
             // Only the count for this disk goes down, from 2 to 1, while the total stays 2.
             auto archive = smallDocument([](ArchiveForge& forge) { forge.zip64End = true; });
             return shifted(archive, {"zip64End.entriesOnDisk"}, -1);
         }},
        {"an end record on a second disk beside a zip64 end record", singleDisk,
         [] { return smallDocument([](ArchiveForge& forge) { forge.zip64End = true; }).set("end.disk", 1); }},
        {"a zip64 end record of another size than it has", zip64EndRecord,
         [] {
             // No bytes are added to match, so the record claims to reach 8 bytes into the locator
             // behind it. withZip64EndRecordOf, by contrast, inserts what it declares.
             auto archive = smallDocument([](ArchiveForge& forge) { forge.zip64End = true; });
             return shifted(archive, {"zip64End.recordSize"}, 8);
         }},
        {"an end record counting otherwise than its zip64 end record", zip64EndRecord,
         [] {
             // Both counts of the end record become 1, so they agree with each other and
             // singleDisk holds; the zip64 end record still counts 2.
             auto archive = smallDocument([](ArchiveForge& forge) { forge.zip64End = true; });
             return archive.set("end.entries", 1).set("end.entriesOnDisk", 1);
         }},
        {"a zip64 end record starting more than 128 KiB before the end of the file", zip64EndRecord,
         [] { return withZip64EndRecordOf(std::size_t{130} << 10); }},
        {"an end record more than 66,000 bytes before the end of the file, zeros after it", endRecord,
         [] { return smallDocument([](ArchiveForge& forge) { forge.after = std::string(66'000, '\0'); }); }},
        {"a member needing a later version of the format", formatVersion,
         [] { return smallDocument().set("central[0].versionNeeded", 63); }},
        {"a member needing the format of VMS", formatVersion,
         [] { return smallDocument().set("central[0].versionNeeded", (2 << 8) | 20); }},
        {"a local header without its signature", localHeader,
         [] { return smallDocument().set("local[1].signature", 0x04034b51); }},
        // Names that unzip writes otherwise, and names it would take long over.
        {"a name of 1,001 bytes", nameLength,
         [] { return smallDocumentWithMemberNamed("pages/" + std::string(990, 'P') + ".json"); }},
        {"a name 33 folders deep", nameDepth,
         [] {
             // 33 times "f/" and "P.json" make 72 bytes, far fewer than the 1,001 of the case
             // above, so the depth is refused and not the length.
             std::string name;
             for (int level = 0; level < 33; ++level) {
                 name += "f/";
             }
             return smallDocumentWithMemberNamed(name + "P.json");
         }},
        {"a backslash in a name", nameCharacters, [] { return smallDocumentWithMemberNamed("pages/a\\P2.json"); }},
        {"DEL in a name", nameCharacters, [] { return smallDocumentWithMemberNamed("pages/P\x7f.json"); }},
        {"a name holding ..", nameParts, [] { return smallDocumentWithMemberNamed("pages/../P2.json"); }},
        {"a name holding .", nameParts, [] { return smallDocumentWithMemberNamed("pages/./P2.json"); }},
        {"a name holding an empty part", nameParts, [] { return smallDocumentWithMemberNamed("pages//P2.json"); }},
        {"a name starting with /", nameParts, [] { return smallDocumentWithMemberNamed("/pages/P2.json"); }, false},
        {"a file name ending with a version of VMS", nameVersionSuffix,
         [] { return smallDocumentWithMemberNamed("pages/P2.json;1"); }, false},
        {"a file name ending with a semicolon", nameVersionSuffix,
         [] { return smallDocumentWithMemberNamed("pages/P2.json;"); }, false},
        {"a byte beyond ASCII in a name made on MS-DOS", nameEncoding,
         [] {
             // Only directory entries say what made a member, so patching central[2] is enough and
             // there is no local value to keep in step.
             auto archive = smallDocumentWithMemberNamed("pages/\xd5.json");
             return archive.set("central[2].versionMadeBy", madeOnMSDOS);
         }},
        {"a byte beyond ASCII in a name made on MS-DOS, in a folder of the pages", nameEncoding,
         [] {
             // The same rule one folder deeper, which a check that looked only at files directly
             // in pages/ would miss.
             auto archive = smallDocumentWithMemberNamed("pages/a/caf\x82.json");
             return archive.set("central[2].versionMadeBy", madeOnMSDOS);
         }},
        {"a byte beyond ASCII in a name made by PKZIP for Unix, whose directory entry gives no Unix attributes",
         nameEncoding,
         [] {
             // 25 leaves the upper byte of the version 0, the same system number as MS-DOS, with
             // format version 2.5 in the lower byte. With the attributes zero as well, nothing in
             // the entry shows that the name comes from Unix.
             return smallDocument([](ArchiveForge& forge) {
                 auto member = forgedFile("pages/\xd5.json", "{}", storedMethod);
                 member.versionMadeBy = 25;
                 member.externalAttributes = 0;
                 forge.members.push_back(member);
             });
         }},
        {"a byte beyond ASCII in a name made on MS-DOS marked as UTF-8, without extra fields", nameEncoding,
         [] {
             // The flag is set in both headers below, because flags that differ between them would
             // break localHeaderAgreement.
             auto archive = smallDocumentWithMemberNamed("pages/\xd5.json");
             archive.set("central[2].versionMadeBy", madeOnMSDOS);
             return archive.set("central[2].flags", utf8NameFlag).set("local[2].flags", utf8NameFlag);
         }},
        {"a byte beyond ASCII in a name made on MS-DOS marked as UTF-8, with extra fields in its directory entry alone",
         nameEncoding,
         [] {
             // The name is well-formed UTF-8 and flagged as such in both headers, so malformed
             // bytes aren't the reason for the refusal. What sets the case apart is where extra
             // fields stand.
             return smallDocument([](ArchiveForge& forge) {
                 auto member = forgedFile("pages/\xc3\xa9.json", "{}", storedMethod);
                 member.versionMadeBy = madeOnMSDOS;
                 member.flags = utf8NameFlag;
                 // An extended timestamp: one byte of flags and a 4-byte time. The local extra
                 // field is left alone, so a reader that decides by the extra fields of one header
                 // can come to another result than one that goes by the other.
                 member.centralExtra = extraField(0x5455, "\x01" + littleEndian(0, 4));
                 forge.members.push_back(member);
             });
         }},
        {"a file named as the folder of another member", fileAsFolder,
         [] { return smallDocumentWithMemberNamed("pages"); }},
    };
}

} // namespace fixture
