#include "Platform/Json/Reader.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Json/SimdjsonHandle.hpp"

namespace platform::json {

struct Reader::State {
    simdjson::dom::parser parser;
    simdjson::padded_string text;
    CodingContext context;
};

Reader::Reader() : state_(std::make_unique<State>()) {}
Reader::~Reader() = default;
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;

namespace {
Decoder parsePadded(simdjson::dom::parser& parser, const simdjson::padded_string& text, const CodingContext& context) {
    simdjson::dom::element root;
    auto error = parser.parse(text).get(root);
    if (error) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            std::string("The given data was not valid JSON. ") + simdjson::error_message(error));
    }
    return Decoder(detail::toHandle(root), &context);
}
} // namespace

Decoder Reader::parse(std::string_view text, const CodingContext& context) {
    state_->text = simdjson::padded_string(text);
    state_->context = context;
    return parsePadded(state_->parser, state_->text, state_->context);
}

Decoder Reader::parseFile(const std::filesystem::path& path, const CodingContext& context) {
    state_->text = simdjson::padded_string(fs::readFile(path));
    state_->context = context;
    return parsePadded(state_->parser, state_->text, state_->context);
}

} // namespace platform::json
