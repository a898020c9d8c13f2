#include "Platform/Url.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

namespace platform {

std::optional<Url> Url::make(std::string_view text) {
    // A URL needs a scheme and may end in a fragment ("https://cdn.example/s.png#v2"); the empty text and relative
    // references have no scheme.
    if (!boost::urls::parse_uri(text)) {
        return std::nullopt;
    }
    return Url(std::string(text));
}

Url Url::fileUrl(std::string_view path) {
    boost::urls::url url;
    url.set_scheme("file");
    url.set_encoded_host("");
    url.set_path(path);
    return Url(std::string(url.buffer()));
}

bool Url::isFileUrl() const {
    auto parsed = boost::urls::parse_uri(text_);
    return parsed && parsed->scheme() == "file";
}

std::string Url::path() const {
    auto parsed = boost::urls::parse_uri(text_);
    if (!parsed) {
        return {};
    }
    return std::string(parsed->path());
}

} // namespace platform
