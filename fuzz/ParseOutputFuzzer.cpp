// The decoding of the models that parse writes to "parse_output.json" and export reads back: screens, components
// and the layers, styles and assets inside them. The target decodes them as export does, without linking the tool.

#include "FuzzTarget.hpp"

#include "Platform/Json/Reader.hpp"
#include "QuarvelTool/Extensions/JSONCoding.hpp"
#include "QuarvelTool/Subcommands/Export.hpp"

namespace {

using Keys = quarveltool::Export::ModelsFileContent::CodingKeys;

struct ParseOutputModels {
    std::vector<std::shared_ptr<ModelKit::Screen>> screens;
    std::vector<std::shared_ptr<ModelKit::Component>> components;

    static ParseOutputModels decode(const platform::json::Decoder& decoder) {
        auto keys = decoder.container();
        return {keys.decode<decltype(screens)>(Keys::screens), keys.decode<decltype(components)>(Keys::components)};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readRefusingWithErrorsOnly(data, size, [](std::string_view text) {
        platform::json::decodeText<ParseOutputModels>(text, quarveltool::makeCodingContext(true));
    });
}
