#pragma once

// Deflated data of many zeros for the decompression bombs that dump refuses, and the methods of zip members;
// ArchiveForge puts them in archives.

#include <zlib.h>

#include <cstdint>
#include <string>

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

inline constexpr std::uint16_t storedMethod = 0;
inline constexpr std::uint16_t deflatedMethod = 8;

// A document whose "document.json" expands from about 1 MB to 1 GiB, made once.
inline const std::string& gibibyteOfDeflatedZeros() {
    static const std::string data = deflatedZeros(1024);
    return data;
}

} // namespace fixture
