#pragma once

#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string_view>
#include <vector>

// The model's JSON forms of geometry: points {"x","y"}, rectangles {"x","y","width","height"} and character
// ranges {"location","length"}, read and written under the owner's keys.
namespace ModelKit {

void encodePoint(platform::json::KeyedEncodingContainer& keys, std::string_view key, const platform::Point& point);
platform::Point decodePoint(const platform::json::KeyedDecodingContainer& keys, std::string_view key);

// Writes the standardised rectangle.
void encodeRect(platform::json::KeyedEncodingContainer& keys, std::string_view key, const platform::Rect& rect);
void encodeRectIfPresent(platform::json::KeyedEncodingContainer& keys, std::string_view key,
                         const std::optional<platform::Rect>& rect);
// Reads the rectangle exactly as written, never standardised.
platform::Rect decodeRect(const platform::json::KeyedDecodingContainer& keys, std::string_view key);
// Absent, without an error, when anything about the value is missing or unreadable.
std::optional<platform::Rect> decodeRectLeniently(const platform::json::KeyedDecodingContainer& keys,
                                                  std::string_view key);

void encodeRange(platform::json::KeyedEncodingContainer& keys, std::string_view key, const platform::Range& range);
platform::Range decodeRange(const platform::json::KeyedDecodingContainer& keys, std::string_view key);

void appendPoint(platform::json::UnkeyedEncodingContainer& elements, const platform::Point& point);
platform::Point decodePoint(platform::json::UnkeyedDecodingContainer& elements);
// Absent, without an error, when the key is missing, not an array, or any element is not a point.
std::optional<std::vector<platform::Point>> decodePointsLeniently(const platform::json::KeyedDecodingContainer& keys,
                                                                  std::string_view key);

} // namespace ModelKit
