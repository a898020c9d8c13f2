#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An absolute URL, kept as the text it was made from. The empty text and relative references are not URLs.
class Url {
public:
    static std::optional<Url> make(std::string_view text);
    static Url fileUrl(std::string_view path);

    const std::string& absoluteString() const { return text_; }
    bool isFileUrl() const;
    // The decoded path of the URL.
    std::string path() const;

    bool operator==(const Url&) const = default;

private:
    explicit Url(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

} // namespace platform
