#pragma once

// Builds zip archives for tests with deflated members whose data and declared sizes are set apart, for the
// decompression bombs that dump refuses.

#include "Platform/FileSystem.hpp"

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fixture {

inline constexpr std::uint64_t mebibyte = 1 << 20;

// Raw deflate data that expand to the given number of mebibytes of zeros. Each mebibyte is compressed on its own
// and flushed in full, so its blocks can be repeated; a final empty block ends the data.
inline std::string deflatedZeros(std::uint64_t mebibytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    auto compress = [&](std::string input, int flush) {
        std::string output(deflateBound(&stream, input.size()) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(input.size());
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = static_cast<uInt>(output.size());
        deflate(&stream, flush);
        output.resize(output.size() - stream.avail_out);
        return output;
    };
    auto block = compress(std::string(mebibyte, '\0'), Z_FULL_FLUSH);
    auto end = compress("", Z_FINISH);
    deflateEnd(&stream);
    std::string data;
    data.reserve(block.size() * mebibytes + end.size());
    for (std::uint64_t count = 0; count < mebibytes; ++count) {
        data += block;
    }
    return data + end;
}

// A zip archive whose members' data and declared sizes are given as they are, true or not; several members may
// share one stored copy of their data.
class RawZip {
public:
    struct Member {
        std::string name;
        std::uint16_t method;
        std::uint32_t declaredSize;
        // The member whose data this one shares, or none.
        std::optional<std::size_t> sharesDataOf;
        std::string data;
    };

    explicit RawZip(std::vector<Member> members) : members_(std::move(members)) {}

    void write(const std::filesystem::path& path) const {
        std::string archive;
        std::string directory;
        std::vector<std::uint32_t> offsets;
        for (const auto& member : members_) {
            if (member.sharesDataOf) {
                offsets.push_back(offsets[*member.sharesDataOf]);
            } else {
                offsets.push_back(static_cast<std::uint32_t>(archive.size()));
                archive += header(0x04034b50, member, false) + member.name + member.data;
            }
            directory += header(0x02014b50, member, true);
            append(directory, offsets.back(), 4);
            directory += member.name;
        }
        auto directoryOffset = archive.size();
        archive += directory;
        append(archive, 0x06054b50, 4);
        append(archive, 0, 4);
        append(archive, members_.size(), 2);
        append(archive, members_.size(), 2);
        append(archive, directory.size(), 4);
        append(archive, directoryOffset, 4);
        append(archive, 0, 2);
        platform::fs::writeFile(path, archive);
    }

private:
    static void append(std::string& bytes, std::uint64_t value, int width) {
        for (int index = 0; index < width; ++index) {
            bytes += static_cast<char>((value >> (8 * index)) & 0xFF);
        }
    }

    std::string header(std::uint32_t signature, const Member& member, bool isCentral) const {
        const auto& data = member.sharesDataOf ? members_[*member.sharesDataOf].data : member.data;
        std::string bytes;
        append(bytes, signature, 4);
        if (isCentral) {
            append(bytes, 20, 2);
        }
        append(bytes, 20, 2);
        append(bytes, 0, 2);
        append(bytes, member.method, 2);
        append(bytes, 0, 4);
        append(bytes, 0, 4);
        append(bytes, data.size(), 4);
        append(bytes, member.declaredSize, 4);
        append(bytes, member.name.size(), 2);
        append(bytes, 0, 2);
        if (isCentral) {
            append(bytes, 0, 2);
            append(bytes, 0, 2);
            append(bytes, 0, 2);
            append(bytes, 0, 4);
        }
        return bytes;
    }

    std::vector<Member> members_;
};

inline constexpr std::uint16_t storedMethod = 0;
inline constexpr std::uint16_t deflatedMethod = 8;

// A document whose "document.json" expands from about 1 MB to 1 GiB, made once.
inline const std::string& gibibyteOfDeflatedZeros() {
    static const std::string data = deflatedZeros(1024);
    return data;
}

} // namespace fixture
