/*
 * Collects file and folder members in the order they are added and lays them out as a zip archive
 * whenever the bytes are asked for. Each member's header and contents come first, then the central
 * directory that points back at them, then the end record that locates that directory. Sizes and
 * offsets are written as 32 bits and the member count as 16, so archives must stay within those
 * limits.
 */
#pragma once

// Builds small zip archives in memory for tests: Sketch documents and plugin releases. Members are stored without
// compression, which every unzip reads.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fixture {

class ZipArchive {
public:
    // A file member; its name may hold folders ("pages/P1.json").
    ZipArchive& file(std::string name, std::string contents) {
        members_.push_back({std::move(name), std::move(contents), false});
        return *this;
    }

    // A folder member; the name ends in "/".
    ZipArchive& folder(std::string name) {
        members_.push_back({std::move(name), "", true});
        return *this;
    }

    std::string bytes() const {
        std::string archive;
        std::string centralDirectory;
        for (const auto& member : members_) {
            // Taken before the member is appended, because the central directory must point at the
            // start of its local header. A first member "a" holding "hi" takes 30 + 1 + 2 bytes,
            // so the second starts at offset 33.
            auto offset = static_cast<std::uint32_t>(archive.size());
            auto checksum = crc32(member.contents);
            archive += localHeader(member, checksum);
            archive += member.contents;
            centralDirectory += centralHeader(member, checksum, offset);
        }
        // The directory starts where the last member ends, so this is read before the directory is
        // appended.
        auto directoryOffset = static_cast<std::uint32_t>(archive.size());
        archive += centralDirectory;
        archive += endOfCentralDirectory(static_cast<std::uint32_t>(centralDirectory.size()), directoryOffset);
        return archive;
    }

    void write(const std::filesystem::path& path) const { std::ofstream(path, std::ios::binary) << bytes(); }

private:
    struct Member {
        std::string name;
        std::string contents;
        bool isFolder;
    };

    // A DOS date packs years since 1980, month and day, so this is 1 January 1980. Month and day
    // count from 1, so zero would be no valid date. Being fixed, it keeps the bytes the same from
    // run to run.
    static constexpr std::uint16_t dosDate = (0 << 9) | (1 << 5) | 1;

    // Zip numbers are little-endian: 0x031E is written as 1E 03.
    static void append16(std::string& bytes, std::uint16_t value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8);
    }

    static void append32(std::string& bytes, std::uint32_t value) {
        append16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
        append16(bytes, static_cast<std::uint16_t>(value >> 16));
    }

    // The standard CRC-32 of zip, taken a byte at a time through a table that is built on the
    // first call. Empty contents, as folders have, give 0.
    static std::uint32_t crc32(const std::string& bytes) {
        static const auto table = [] {
            std::array<std::uint32_t, 256> entries{};
            for (std::uint32_t index = 0; index < 256; ++index) {
                std::uint32_t value = index;
                for (int bit = 0; bit < 8; ++bit) {
                    value = (value & 1) != 0 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
                }
                entries[index] = value;
            }
            return entries;
        }();
        std::uint32_t value = 0xFFFFFFFFu;
        // Unsigned, so that bytes from 0x80 up are not sign-extended before they are combined with
        // the value.
        for (unsigned char byte : bytes) {
            value = table[(value ^ byte) & 0xFF] ^ (value >> 8);
        }
        return value ^ 0xFFFFFFFFu;
    }

    // Fields shared by the local and the central header, from "version needed" to the name's length.
    static void appendCommonFields(std::string& bytes, const Member& member, std::uint32_t checksum) {
        append16(bytes, 10);
        // No flags, then method 0 for stored, then a time of midnight.
        append16(bytes, 0);
        append16(bytes, 0);
        append16(bytes, 0);
        append16(bytes, dosDate);
        append32(bytes, checksum);
        // Compressed and uncompressed size, which are equal because the contents are stored as
        // they are.
        append32(bytes, static_cast<std::uint32_t>(member.contents.size()));
        append32(bytes, static_cast<std::uint32_t>(member.contents.size()));
        append16(bytes, static_cast<std::uint16_t>(member.name.size()));
    }

    static std::string localHeader(const Member& member, std::uint32_t checksum) {
        std::string bytes;
        append32(bytes, 0x04034b50);
        appendCommonFields(bytes, member, checksum);
        append16(bytes, 0);
        return bytes + member.name;
    }

    static std::string centralHeader(const Member& member, std::uint32_t checksum, std::uint32_t offset) {
        std::string bytes;
        append32(bytes, 0x02014b50);
        // The high byte 3 marks the member as made on Unix, which tells readers to look for a file
        // mode in the external attributes below.
        append16(bytes, 0x031E);
        appendCommonFields(bytes, member, checksum);
        // Lengths of the extra field and the comment, the disk number and the internal attributes,
        // all zero.
        append16(bytes, 0);
        append16(bytes, 0);
        append16(bytes, 0);
        append16(bytes, 0);
        std::uint32_t mode = member.isFolder ? 040755 : 0100644;
        // The Unix mode goes in the upper half, and the lower half holds the DOS directory bit for
        // folders.
        append32(bytes, (mode << 16) | (member.isFolder ? 0x10 : 0));
        append32(bytes, offset);
        return bytes + member.name;
    }

    std::string endOfCentralDirectory(std::uint32_t size, std::uint32_t offset) const {
        std::string bytes;
        append32(bytes, 0x06054b50);
        append16(bytes, 0);
        append16(bytes, 0);
        // The count is given twice, for this disk and for the whole archive, which are the same in
        // a single-disk archive.
        append16(bytes, static_cast<std::uint16_t>(members_.size()));
        append16(bytes, static_cast<std::uint16_t>(members_.size()));
        append32(bytes, size);
        append32(bytes, offset);
        append16(bytes, 0);
        return bytes;
    }

    std::vector<Member> members_;
};

} // namespace fixture
