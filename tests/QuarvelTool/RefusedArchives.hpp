#pragma once

// Archives that careful readers could read in more than one way, one or more of each kind that dump refuses to
// unpack: each is a small valid document with one thing changed.

#include "QuarvelTool/ArchiveForge.hpp"

#include <functional>
#include <string>
#include <vector>

namespace fixture {

// A small valid document: its document file deflated, one page stored. Both names are 13 characters long.
inline std::vector<ForgedMember> smallDocumentMembers() {
    return {forgedFile("document.json", R"({"_class":"document","do_objectID":"D1","pages":[]})"),
            forgedFile("pages/P1.json", R"({"_class":"page","do_objectID":"P1"})", storedMethod)};
}

// The small document, its members and layout changed before it is forged.
inline ForgedArchive smallDocument(const std::function<void(ArchiveForge&)>& change = nullptr) {
    ArchiveForge forge(smallDocumentMembers());
    if (change) {
        change(forge);
    }
    return forge.forge();
}

// The small document, its first member changed before it is forged.
inline ForgedArchive smallDocumentWithFirstMember(const std::function<void(ForgedMember&)>& change) {
    return smallDocument([&](ArchiveForge& forge) { change(forge.members[0]); });
}

// The number plus the difference, written over the field.
inline ForgedArchive& shift(ForgedArchive& archive, std::string_view field, std::int64_t difference) {
    return archive.set(field, archive.get(field) + static_cast<std::uint64_t>(difference));
}

inline ForgedArchive shifted(ForgedArchive archive, const std::vector<std::string>& fields, std::int64_t difference) {
    for (const auto& field : fields) {
        shift(archive, field, difference);
    }
    return archive;
}

inline ForgedMember withAttributes(ForgedMember member, std::uint32_t mode) {
    member.externalAttributes = mode << 16;
    return member;
}

// A stored member whose data hold the local header and data of the next member, whose directory entry points there:
// the two overlap.
inline ForgedArchive quotedMember() {
    auto quoted = ArchiveForge({forgedFile("pages/P2.json", "{}", storedMethod)}).forge();
    auto quotedRecord = quoted.bytes.substr(0, quoted.offsetOf("central[0]"));
    ArchiveForge forge(
        {forgedFile("pages/P1.json", quotedRecord, storedMethod), forgedFile("pages/P2.json", "{}", storedMethod)});
    forge.localOrder = {0};
    auto archive = forge.forge();
    return archive.set("central[1].offset", archive.offsetOf("local[0].data"));
}

// The stored page's data taken as reaching 4 bytes further, into the directory, with the CRC of what they then hold.
inline ForgedArchive pageReachingIntoTheDirectory() {
    auto archive =
        shifted(smallDocument(),
                {"local[1].compressedSize", "local[1].size", "central[1].compressedSize", "central[1].size"}, 4);
    auto reach = archive.bytes.substr(archive.offsetOf("local[1].data"), archive.get("central[1].size"));
    return archive.set("local[1].crc", crc32Of(reach)).set("central[1].crc", crc32Of(reach));
}

// A fixed-Huffman deflate block whose first code is a match of 3 bytes at distance 1, before any byte was written:
// zlib stops on it, lenient inflaters write what their window held.
inline const std::string matchBeforeAnyOutput("\x03\x02\x00", 3);

struct RefusedArchive {
    const char* kind;
    std::function<ForgedArchive()> forge;
};

inline std::vector<RefusedArchive> refusedArchives() {
    const std::vector<std::string> declaredSizes{"local[0].size", "central[0].size"};
    const std::vector<std::string> declaredCRCs{"local[0].crc", "central[0].crc"};
    return {
        // The two headers of a member disagree.
        {"the local header says bzip2 where the directory says deflate",
         [] { return smallDocument().set("local[0].method", 12); }},
        {"the local header says deflate where the directory says stored",
         [] { return smallDocument().set("local[1].method", deflatedMethod); }},
        {"the local header names another member",
         [] { return smallDocument().setBytes("local[1].name", "pages/P2.json"); }},
        {"the local header has other flags", [] { return smallDocument().set("local[0].flags", 0x800); }},
        {"the local header gives another CRC", [] { return shifted(smallDocument(), {"local[0].crc"}, 1); }},
        {"the local header gives another compressed size",
         [] { return shifted(smallDocument(), {"local[0].compressedSize"}, 1); }},
        {"the local header gives another size", [] { return shifted(smallDocument(), {"local[0].size"}, -1); }},
        {"the local zip64 field gives another size",
         [] {
             auto archive = smallDocumentWithFirstMember([](ForgedMember& member) { member.zip64 = true; });
             return shifted(archive, {"local[0].zip64.size"}, 1);
         }},
        {"the local header gives another size than the descriptor",
         [] {
             auto archive = smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.descriptor = DataDescriptor::bytes16; });
             return archive.set("local[0].size", archive.get("central[0].size") + 1);
         }},
        // Data descriptors.
        {"the descriptor gives another CRC",
         [] {
             auto archive = smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.descriptor = DataDescriptor::bytes16; });
             return shifted(archive, {"descriptor[0].crc"}, 1);
         }},
        {"the descriptor gives another compressed size",
         [] {
             auto archive = smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.descriptor = DataDescriptor::bytes24; });
             return shifted(archive, {"descriptor[0].compressedSize"}, 1);
         }},
        {"the descriptor gives another size",
         [] {
             auto archive = smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.descriptor = DataDescriptor::bytes12; });
             return shifted(archive, {"descriptor[0].size"}, -1);
         }},
        {"no descriptor follows where the flags announce one",
         [] { return smallDocumentWithFirstMember([](ForgedMember& member) { member.flags = 8; }); }},
        {"a descriptor follows where the flags announce none",
         [] {
             auto archive = smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.descriptor = DataDescriptor::bytes16; });
             for (const char* field : {"crc", "compressedSize", "size"}) {
                 archive.set("local[0]." + std::string(field), archive.get("central[0]." + std::string(field)));
             }
             return archive.set("local[0].flags", 0).set("central[0].flags", 0);
         }},
        // Methods and encryption.
        {"both headers say bzip2",
         [] { return smallDocumentWithFirstMember([](ForgedMember& member) { member.method = 12; }); }},
        {"both headers say deflate64",
         [] { return smallDocumentWithFirstMember([](ForgedMember& member) { member.method = 9; }); }},
        {"the directory says LZMA where the local header says deflate",
         [] { return smallDocument().set("central[0].method", 14); }},
        {"an encrypted member",
         [] { return smallDocumentWithFirstMember([](ForgedMember& member) { member.flags = 1; }); }},
        // Deflate streams.
        {"a deflate stream whose first match reaches back before any output",
         [] {
             return smallDocumentWithFirstMember([](ForgedMember& member) {
                 member.content = std::string(3, '\0');
                 member.data = matchBeforeAnyOutput;
             });
         }},
        {"a deflate stream cut short of its end",
         [] {
             return smallDocumentWithFirstMember([](ForgedMember& member) {
                 auto stream = deflateRaw(member.content);
                 member.data = stream.substr(0, stream.size() - 2);
             });
         }},
        {"a deflate stream giving more bytes than declared",
         [=] { return shifted(smallDocument(), declaredSizes, -1); }},
        {"a deflate stream giving fewer bytes than declared",
         [=] { return shifted(smallDocument(), declaredSizes, 1); }},
        {"a deflate stream giving another CRC than declared",
         [=] { return shifted(smallDocument(), declaredCRCs, 1); }},
        {"a stored member whose sizes differ",
         [] {
             return shifted(smallDocument(), {"local[1].size", "central[1].size"}, 1);
         }},
        // The members do not tile the file.
        {"a byte before the archive",
         [] {
             auto archive = smallDocument();
             archive.bytes.insert(0, "X");
             return archive;
         }},
        {"a byte before the archive, counted in every offset",
         [] { return smallDocument([](ArchiveForge& forge) { forge.before = "X"; }); }},
        {"a gap between two members",
         [] { return smallDocumentWithFirstMember([](ForgedMember& member) { member.gapAfter = "\n"; }); }},
        {"a member's data reaching into the directory", pageReachingIntoTheDirectory},
        {"a member's data holding the next member", quotedMember},
        {"two directory entries of one local header",
         [] {
             return smallDocument([](ArchiveForge& forge) {
                 forge.members[1] = forge.members[0];
                 forge.members[1].sharesLocalOf = 0;
             });
         }},
        {"local headers in the reverse of the directory's order",
         [] { return smallDocument([](ArchiveForge& forge) {
                  forge.localOrder = {1, 0};
              }); }},
        {"a directory whose declared size covers its first entry only",
         [] {
             auto archive = smallDocument();
             return archive.set("end.directorySize", archive.offsetOf("central[1]") - archive.offsetOf("central[0]"));
         }},
        {"an end record counting one member fewer",
         [] {
             return shifted(smallDocument(), {"end.entries", "end.entriesOnDisk"}, -1);
         }},
        {"an end record counting one member more",
         [] {
             return shifted(smallDocument(), {"end.entries", "end.entriesOnDisk"}, 1);
         }},
        {"an end record placing the directory a byte further",
         [] { return shifted(smallDocument(), {"end.directoryOffset"}, 1); }},
        {"a zip64 end record placing the directory a byte earlier",
         [] {
             auto archive = smallDocument([](ArchiveForge& forge) { forge.zip64End = true; });
             return shifted(archive, {"zip64End.directoryOffset"}, -1);
         }},
        {"a zip64 locator pointing past the zip64 end record",
         [] {
             auto archive = smallDocument([](ArchiveForge& forge) { forge.zip64End = true; });
             return shifted(archive, {"locator.recordOffset"}, 1);
         }},
        {"a byte after the end record", [] { return smallDocument([](ArchiveForge& forge) { forge.after = "X"; }); }},
        {"an archive comment shorter than what follows the end record",
         [] {
             auto archive = smallDocument([](ArchiveForge& forge) { forge.comment = "notes"; });
             return archive.set("end.commentLength", 2);
         }},
        // Names.
        {"a NUL in a name",
         [] {
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.name = std::string("pages/P2.json\0.png", 18); });
         }},
        {"two members of the same name",
         [] { return smallDocument([](ArchiveForge& forge) { forge.members[1].name = forge.members[0].name; }); }},
        {"a Unicode Path field renaming a member in both headers",
         [] {
             return smallDocumentWithFirstMember([](ForgedMember& member) {
                 member.name = "junk.bin";
                 member.localExtra = member.centralExtra = unicodePathField("junk.bin", "pages/P2.json");
             });
         }},
        {"a Unicode Path field renaming a member in its directory entry",
         [] {
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.centralExtra = unicodePathField(member.name, "pages/P2.json"); });
         }},
        {"a Unicode Path field renaming a member in its local header",
         [] {
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.localExtra = unicodePathField(member.name, "pages/P2.json"); });
         }},
        {"an extra field running past the extra fields",
         [] {
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member.centralExtra = "\xfe\xca\x08\x00ab"; });
         }},
        {"an extra field cut inside its header",
         [] { return smallDocumentWithFirstMember([](ForgedMember& member) { member.localExtra = "\xfe\xca\x08"; }); }},
        {"a zip64 field too short for the sizes it gives",
         [] {
             auto archive = smallDocumentWithFirstMember([](ForgedMember& member) { member.zip64 = true; });
             return archive.set("central[0].zip64.length", 8);
         }},
        // What the attributes make of a member.
        {"a symbolic link",
         [] {
             return smallDocument([](ArchiveForge& forge) {
                 forge.members.push_back(
                     withAttributes(forgedFile("pages/P2.json", "/etc/passwd", storedMethod), 0120777));
             });
         }},
        {"a FIFO",
         [] {
             return smallDocumentWithFirstMember([](ForgedMember& member) { member = withAttributes(member, 010644); });
         }},
        {"a character device",
         [] {
             return smallDocumentWithFirstMember([](ForgedMember& member) { member = withAttributes(member, 020644); });
         }},
        {"a block device",
         [] {
             return smallDocumentWithFirstMember([](ForgedMember& member) { member = withAttributes(member, 060644); });
         }},
        {"a socket",
         [] {
             return smallDocumentWithFirstMember(
                 [](ForgedMember& member) { member = withAttributes(member, 0140644); });
         }},
        {"a folder holding data",
         [] {
             return smallDocument([](ArchiveForge& forge) {
                 auto folder = forgedFolder("pages/");
                 folder.content = "{}";
                 forge.members.insert(forge.members.begin(), folder);
             });
         }},
    };
}

} // namespace fixture
