#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/VariableReference.hpp"
#include "ModelKit/Workspace/VariableMode.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ModelKit {

// A design variable: a named value with one value per mode of its collection. It only comes into being by
// decoding.
class Variable {
public:
    using Reference = VariableReference;

    // The variable's value in one mode, kept flat in its JSON object with a "type" discriminator.
    class Value {
    public:
        struct Kind {
            enum class Key { color, number, text, variable };

            // The colour, the number, the text, or the source identifier of the variable this value aliases.
            using Payload = std::variant<std::shared_ptr<Color>, double, std::string, Identifier>;

            Payload payload;

            // A missing colour is refused with a MissingPartError.
            static Kind color(std::shared_ptr<Color> color);
            static Kind number(double number) { return Kind(number); }
            static Kind text(std::string text) { return Kind(std::move(text)); }
            static Kind variable(Identifier variableSourceIdentifier) {
                return Kind(std::move(variableSourceIdentifier));
            }

            Key key() const { return static_cast<Key>(payload.index()); }

            // Reads the standalone form, one object with exactly one case key whose object holds the payload
            // under "_0"; no model type writes that form, so there is no encoder for it.
            static Kind decode(const platform::json::Decoder& decoder);

        private:
            explicit Kind(Payload payload) : payload(std::move(payload)) {}
        };

        struct CodingKeys {
            static constexpr std::string_view modeIdentifier = "modeId";
            static constexpr std::string_view modeName = "modeName";
            static constexpr std::string_view kind = "type";
            static constexpr std::string_view color = "color";
            static constexpr std::string_view number = "value";
            static constexpr std::string_view text = "content";
            static constexpr std::string_view variableSourceIdentifier = "variableSourceId";
        };

        std::shared_ptr<VariableMode> mode;
        std::optional<Kind> kind;

        // A value names its mode by "modeId" and "modeName" together, or by the mode's identifier in "modeId"
        // alone; an unknown "type" leaves it without a kind.
        static std::shared_ptr<Value> decode(const platform::json::Decoder& decoder);
        // A value whose colour was taken away fails with an EncodingError.
        void encode(platform::json::Encoder& encoder) const;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id";
        static constexpr std::string_view sourceIdentifier = "sourceId";
        static constexpr std::string_view name = "name";
        static constexpr std::string_view values = "values";
        static constexpr std::string_view description = "description";
        static constexpr std::string_view variableIdentifier = "variableId";
        static constexpr std::string_view collectionSourceIdentifier = "collectionSourceId";
        static constexpr std::string_view collectionName = "collectionName";
    };

    std::optional<Identifier> identifier;
    Identifier sourceIdentifier;
    std::string name;
    std::vector<std::shared_ptr<Value>> values;
    std::optional<std::string> description;
    std::optional<std::string> variableIdentifier;
    std::optional<Identifier> collectionSourceIdentifier;
    std::optional<std::string> collectionName;

    static std::shared_ptr<Variable> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Variable::Value::Kind::Key> =
    platform::json::stringRawValues<ModelKit::Variable::Value::Kind::Key>({
        {ModelKit::Variable::Value::Kind::Key::color, "color"},
        {ModelKit::Variable::Value::Kind::Key::number, "number"},
        {ModelKit::Variable::Value::Kind::Key::text, "text"},
        {ModelKit::Variable::Value::Kind::Key::variable, "variable"},
    });
