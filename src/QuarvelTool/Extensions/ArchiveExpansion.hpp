#pragma once

#include "QuarvelTool/Extensions/ArchiveReading.hpp"

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarveltool::archive {

// The data of one member as unzip expands them, counted as they are read, without writing anything.
struct MemberData {
    bool isDeflated = false;
    std::uint64_t compressedSize = 0;
    // What the directory declares the data expand to.
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

// Counts what each member's data expand to, and requires it to be what the directory declares. Deflated data must be
// one whole deflate stream that ends with them, which zlib reads, and in which no block declares length codes without
// a distance code: unzip refuses such a block where zlib reads it. Counting stops past the declared size, so that
// expanding costs no more than the declared sizes allow.
class MemberExpansion {
public:
    MemberExpansion();
    ~MemberExpansion();
    MemberExpansion(const MemberExpansion&) = delete;
    MemberExpansion& operator=(const MemberExpansion&) = delete;

    // Reads the member's data from the reader.
    void requireDeclared(SequentialReader& reader, const MemberData& data);

private:
    void add(std::string_view data);
    void inflate(SequentialReader& reader, const MemberData& data);
    int inflatePiece(std::string_view piece, std::uint64_t declaredSize);
    void requireReadableBlockHeader(const char* start, unsigned firstBit, const char* end);
    void completePendingBlockHeader(std::string_view piece);

    z_stream stream_{};
    std::string output_;
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
    // The start of a block header that the piece before ended in: its bytes so far and the bit it starts at.
    std::optional<std::string> pendingHeader_;
    unsigned pendingFirstBit_ = 0;
};

} // namespace quarveltool::archive
