#pragma once

#include "QuarvelTool/Extensions/JSONCoding.hpp"

#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Writer.hpp"

#include <string_view>

namespace quarveltool {

struct Util {
    // Writes the value as one compact JSON line on standard output, coded as the result envelope and the model
    // files are. Nothing is written when encoding fails: the EncodingError (a non-finite number, or text that is not
    // UTF-8 unless it is to be replaced) is thrown, as is a failed write.
    template <class T>
    static void print(const T& value,
                      platform::json::InvalidTextHandling invalidText = platform::json::InvalidTextHandling::fail) {
        printLine(platform::json::encodeToText(value, makeCodingContext(true), invalidText));
    }

private:
    static void printLine(std::string_view text);
};

} // namespace quarveltool
