#include "Platform/Json/Writer.hpp"

#include "Platform/Json/Errors.hpp"

#include <boost/json/value.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace platform::json {

namespace {

// Length of the well-formed UTF-8 sequence starting at text[position], or 0 when it is malformed.
std::size_t validSequenceLength(std::string_view text, std::size_t position) {
    auto byte = [&](std::size_t offset) { return static_cast<unsigned char>(text[position + offset]); };
    auto continuation = [&](std::size_t offset) {
        return position + offset < text.size() && (byte(offset) & 0xC0) == 0x80;
    };
    unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2)) {
            return 0;
        }
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F)) {
            return 0; // overlong form or surrogate
        }
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) {
            return 0;
        }
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F)) {
            return 0; // overlong form or beyond U+10FFFF
        }
        return 4;
    }
    return 0;
}

class TextWriter {
public:
    explicit TextWriter(InvalidTextHandling invalidText) : invalidText_(invalidText) {}

    void write(const boost::json::value& value) {
        switch (value.kind()) {
        case boost::json::kind::null:
            output_ += "null";
            break;
        case boost::json::kind::bool_:
            output_ += value.get_bool() ? "true" : "false";
            break;
        case boost::json::kind::int64:
            writeNumber(value.get_int64());
            break;
        case boost::json::kind::uint64:
            writeNumber(value.get_uint64());
            break;
        case boost::json::kind::double_:
            writeDouble(value.get_double());
            break;
        case boost::json::kind::string:
            writeString(value.get_string());
            break;
        case boost::json::kind::array:
            writeArray(value.get_array());
            break;
        case boost::json::kind::object:
            writeObject(value.get_object());
            break;
        }
    }

    std::string take() { return std::move(output_); }

private:
    template <class Number> void writeNumber(Number number) {
        std::array<char, 32> buffer{};
        auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
        output_.append(buffer.data(), result.ptr);
    }

    void writeDouble(double number) {
        if (!std::isfinite(number)) {
            throw EncodingError({}, "Unable to encode a non-finite number directly in JSON.");
        }
        writeNumber(number);
    }

    // Printable ASCII other than the quote and the backslash is written as it is.
    static bool isPlainAscii(char character) {
        auto byte = static_cast<unsigned char>(character);
        return byte >= 0x20 && byte < 0x80 && character != '"' && character != '\\';
    }

    void writeString(std::string_view text) {
        output_ += '"';
        for (std::size_t position = 0; position < text.size();) {
            // Most text is plain ASCII: it is copied a run at a time, and only the rest is checked and escaped.
            std::size_t runEnd = position;
            while (runEnd < text.size() && isPlainAscii(text[runEnd])) {
                ++runEnd;
            }
            output_.append(text.data() + position, runEnd - position);
            position = runEnd;
            if (position == text.size()) {
                break;
            }
            std::size_t length = validSequenceLength(text, position);
            if (length == 0) {
                if (invalidText_ == InvalidTextHandling::fail) {
                    throw EncodingError({}, "The text is not valid UTF-8.");
                }
                output_ += "\xEF\xBF\xBD";
                ++position;
                continue;
            }
            if (length == 1) {
                writeEscaped(text[position]);
            } else {
                output_.append(text.substr(position, length));
            }
            position += length;
        }
        output_ += '"';
    }

    void writeEscaped(char character) {
        switch (character) {
        case '"':
            output_ += "\\\"";
            return;
        case '\\':
            output_ += "\\\\";
            return;
        case '\n':
            output_ += "\\n";
            return;
        case '\r':
            output_ += "\\r";
            return;
        case '\t':
            output_ += "\\t";
            return;
        case '\b':
            output_ += "\\b";
            return;
        case '\f':
            output_ += "\\f";
            return;
        default:
            break;
        }
        if (static_cast<unsigned char>(character) < 0x20) {
            static constexpr char digits[] = "0123456789abcdef";
            output_ += "\\u00";
            output_ += digits[(character >> 4) & 0xF];
            output_ += digits[character & 0xF];
            return;
        }
        output_ += character;
    }

    void writeArray(const boost::json::array& array) {
        output_ += '[';
        bool first = true;
        for (const auto& element : array) {
            if (!first) {
                output_ += ',';
            }
            first = false;
            write(element);
        }
        output_ += ']';
    }

    void writeObject(const boost::json::object& object) {
        output_ += '{';
        bool first = true;
        for (const auto& member : object) {
            if (!first) {
                output_ += ',';
            }
            first = false;
            writeString(member.key());
            output_ += ':';
            write(member.value());
        }
        output_ += '}';
    }

    InvalidTextHandling invalidText_;
    std::string output_;
};

} // namespace

bool isValidUTF8(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) {
        std::size_t length = validSequenceLength(text, position);
        if (length == 0) {
            return false;
        }
        position += length;
    }
    return true;
}

std::string write(const boost::json::value& value, InvalidTextHandling invalidText) {
    TextWriter writer(invalidText);
    writer.write(value);
    return writer.take();
}

} // namespace platform::json
