#include "QuarvelTool/Extensions/ArchiveExpansion.hpp"

#include <algorithm>
#include <array>
#include <new>

namespace quarveltool::archive {

namespace {

using enum DocumentArchiveRule;

constexpr std::size_t inflatingBufferSize = std::size_t{64} << 10;
// More than the longest header of a dynamic block: 17 bits, 19 lengths of 3 bits, and 316 code lengths of at most 14
// bits each, with their repeats.
constexpr std::size_t longestBlockHeader = 1024;

// Reads bits from the least significant one of each byte on, as deflate packs them.
class BitReader {
public:
    BitReader(std::string_view bytes, unsigned firstBit) : bytes_(bytes), position_(firstBit) {}

    // The next bits, the first one the least significant; none where the bytes end first.
    std::optional<unsigned> take(unsigned count) {
        if (position_ + count > 8 * bytes_.size()) {
            return std::nullopt;
        }
        unsigned value = 0;
        for (unsigned index = 0; index < count; ++index, ++position_) {
            auto byte = static_cast<unsigned char>(bytes_[position_ / 8]);
            value |= ((byte >> (position_ % 8)) & 1U) << index;
        }
        return value;
    }

private:
    std::string_view bytes_;
    std::size_t position_;
};

enum class HeaderReading { readable, lengthsWithoutDistances, cutShort };

// The code that a dynamic block's code lengths are written in: 19 symbols of at most 7 bits.
class CodeLengthCode {
public:
    static constexpr unsigned symbolCount = 19;
    static constexpr unsigned longest = 7;
    // Beyond any symbol: a code zlib refuses.
    static constexpr unsigned invalid = symbolCount;
    static constexpr unsigned cutShort = symbolCount + 1;

    explicit CodeLengthCode(const std::array<unsigned, symbolCount>& lengths) {
        for (auto length : lengths) {
            ++counts_[length];
        }
        counts_[0] = 0;
        std::array<unsigned, longest + 2> offsets{};
        for (unsigned length = 1; length <= longest; ++length) {
            offsets[length + 1] = offsets[length] + counts_[length];
        }
        for (unsigned symbol = 0; symbol < symbolCount; ++symbol) {
            if (lengths[symbol] != 0) {
                symbols_[offsets[lengths[symbol]]++] = symbol;
            }
        }
    }

    // The next symbol, its code read one bit after the other, the first the most significant.
    unsigned decode(BitReader& bits) const {
        unsigned code = 0;
        unsigned first = 0;
        unsigned index = 0;
        for (unsigned length = 1; length <= longest; ++length) {
            auto bit = bits.take(1);
            if (!bit) {
                return cutShort;
            }
            code |= *bit;
            if (code < first + counts_[length]) {
                return symbols_[index + code - first];
            }
            index += counts_[length];
            first = (first + counts_[length]) << 1;
            code <<= 1;
        }
        return invalid;
    }

private:
    std::array<unsigned, longest + 1> counts_{};
    std::array<unsigned, symbolCount> symbols_{};
};

// Reads the code lengths of a dynamic block, as far as the header goes, and tells whether they give length codes
// (more than 257 literal and length codes) with no distance code, which unzip refuses though zlib reads it. A header
// that zlib refuses counts as readable: zlib's refusal of the stream is the check's.
HeaderReading readBlockHeader(std::string_view bytes, unsigned firstBit) {
    constexpr std::array<unsigned, CodeLengthCode::symbolCount> order{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};
    BitReader bits(bytes, firstBit);
    auto type = bits.take(3);
    if (!type) {
        return HeaderReading::cutShort;
    }
    if ((*type >> 1) != 2) {
        return HeaderReading::readable;
    }
    auto counts = bits.take(14);
    if (!counts) {
        return HeaderReading::cutShort;
    }
    unsigned literalCodes = (*counts & 31) + 257;
    unsigned distanceCodes = ((*counts >> 5) & 31) + 1;
    unsigned lengthCodeCount = (*counts >> 10) + 4;
    if (literalCodes > 286 || distanceCodes > 30) {
        return HeaderReading::readable;
    }
    std::array<unsigned, CodeLengthCode::symbolCount> codeLengths{};
    for (unsigned index = 0; index < lengthCodeCount; ++index) {
        auto length = bits.take(3);
        if (!length) {
            return HeaderReading::cutShort;
        }
        codeLengths[order[index]] = *length;
    }
    CodeLengthCode code(codeLengths);
    std::array<unsigned, 286 + 30> lengths{};
    unsigned total = literalCodes + distanceCodes;
    for (unsigned index = 0; index < total;) {
        auto symbol = code.decode(bits);
        if (symbol == CodeLengthCode::cutShort) {
            return HeaderReading::cutShort;
        }
        if (symbol == CodeLengthCode::invalid) {
            return HeaderReading::readable;
        }
        if (symbol < 16) {
            lengths[index++] = symbol;
            continue;
        }
        if (symbol == 16 && index == 0) {
            return HeaderReading::readable;
        }
        unsigned repeated = symbol == 16 ? lengths[index - 1] : 0;
        auto extra = bits.take(symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
        if (!extra) {
            return HeaderReading::cutShort;
        }
        unsigned repeats = *extra + (symbol == 18 ? 11 : 3);
        if (index + repeats > total) {
            return HeaderReading::readable;
        }
        std::fill_n(lengths.begin() + index, repeats, repeated);
        index += repeats;
    }
    bool hasDistanceCode = std::any_of(lengths.begin() + literalCodes, lengths.begin() + total,
                                       [](unsigned length) { return length != 0; });
    return literalCodes > 257 && !hasDistanceCode ? HeaderReading::lengthsWithoutDistances : HeaderReading::readable;
}

} // namespace

MemberExpansion::MemberExpansion() : output_(inflatingBufferSize, '\0') {
    if (::inflateInit2(&stream_, -MAX_WBITS) != Z_OK) {
        throw std::bad_alloc();
    }
}

MemberExpansion::~MemberExpansion() {
    ::inflateEnd(&stream_);
}

void MemberExpansion::requireDeclared(SequentialReader& reader, const MemberData& data) {
    crc_ = ::crc32(0, nullptr, 0);
    size_ = 0;
    if (data.isDeflated) {
        inflate(reader, data);
    } else {
        reader.stream(data.compressedSize, [this](std::string_view piece) { add(piece); });
    }
    require(size_ == data.size && crc_ == data.crc, declaredExpansion);
}

void MemberExpansion::add(std::string_view data) {
    size_ += data.size();
    crc_ = static_cast<std::uint32_t>(
        ::crc32_z(crc_, reinterpret_cast<const Bytef*>(data.data()), static_cast<z_size_t>(data.size())));
}

// The stream's first block header starts the data, and the next one follows each block's end.
void MemberExpansion::inflate(SequentialReader& reader, const MemberData& data) {
    require(::inflateReset(&stream_) == Z_OK, deflateStream);
    pendingHeader_ = std::string();
    pendingFirstBit_ = 0;
    int status = Z_OK;
    // Once the stream has ended or failed, zlib says so again at each piece that follows, and the stream is refused.
    reader.stream(data.compressedSize, [&](std::string_view piece) { status = inflatePiece(piece, data.size); });
    if (status == Z_MEM_ERROR) {
        throw std::bad_alloc();
    }
    require(status == Z_STREAM_END, deflateStream);
}

// Inflates until the stream ends or fails, or wants input beyond the piece: zlib may hold output back for want of
// room even once it has taken the piece's last byte. It stops at each block's end, where the next block's header
// starts, so that the header is read too.
int MemberExpansion::inflatePiece(std::string_view piece, std::uint64_t declaredSize) {
    if (pendingHeader_) {
        completePendingBlockHeader(piece);
    }
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    stream_.avail_in = static_cast<uInt>(piece.size());
    while (true) {
        stream_.next_out = reinterpret_cast<Bytef*>(output_.data());
        stream_.avail_out = static_cast<uInt>(output_.size());
        auto status = ::inflate(&stream_, Z_BLOCK);
        add(std::string_view(output_.data(), output_.size() - stream_.avail_out));
        require(size_ <= declaredSize, declaredExpansion);
        if (status == Z_STREAM_END) {
            require(stream_.avail_in == 0, deflateStream);
            return status;
        }
        if (status == Z_BUF_ERROR) {
            return Z_OK;
        }
        if (status != Z_OK) {
            return status;
        }
        // At a block's end zlib stops, and says whether that block was the last; the stream's end it reports only
        // once it is called again.
        bool isAtBlockEnd = (stream_.data_type & 128) != 0;
        if (isAtBlockEnd && (stream_.data_type & 64) == 0) {
            // The bits zlib left unused in the last byte it took begin the next header.
            unsigned unused = static_cast<unsigned>(stream_.data_type) & 7;
            auto next = reinterpret_cast<const char*>(stream_.next_in);
            requireReadableBlockHeader(unused != 0 ? next - 1 : next, unused != 0 ? 8 - unused : 0,
                                       next + stream_.avail_in);
        }
        if (!isAtBlockEnd && stream_.avail_in == 0 && stream_.avail_out != 0) {
            return Z_OK;
        }
    }
}

// A header that the piece ends in waits for the next piece.
void MemberExpansion::requireReadableBlockHeader(const char* start, unsigned firstBit, const char* end) {
    std::string_view bytes(start, static_cast<std::size_t>(end - start));
    auto reading = readBlockHeader(bytes, firstBit);
    if (reading == HeaderReading::cutShort) {
        pendingHeader_ = std::string(bytes);
        pendingFirstBit_ = firstBit;
        return;
    }
    require(reading == HeaderReading::readable, deflateStream);
}

// A header still cut short with the next piece's start is cut short by the data's end, where zlib refuses the stream.
void MemberExpansion::completePendingBlockHeader(std::string_view piece) {
    auto bytes = *pendingHeader_ + std::string(piece.substr(0, longestBlockHeader));
    pendingHeader_.reset();
    require(readBlockHeader(bytes, pendingFirstBit_) != HeaderReading::lengthsWithoutDistances, deflateStream);
}

} // namespace quarveltool::archive
