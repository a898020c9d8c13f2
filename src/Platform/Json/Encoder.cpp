#include "Platform/Json/Encoder.hpp"

#include "Platform/Json/EncodedTree.hpp"

#include <cmath>

namespace platform::json {

// MARK: Encoder

KeyedEncodingContainer Encoder::container() {
    return KeyedEncodingContainer(target_, &target_->makeObject(scope_->arena), scope_);
}

UnkeyedEncodingContainer Encoder::unkeyedContainer() {
    return UnkeyedEncodingContainer(&target_->makeArray(scope_->arena), scope_);
}

void Encoder::encodeNil() { target_->setNull(); }
void Encoder::encodeBool(bool value) { target_->setBool(value); }

void Encoder::encodeDouble(double value) {
    if (!std::isfinite(value)) {
        failInvalidValue("Unable to encode Double." + std::string(std::isnan(value) ? "nan" : "infinity") +
                         " directly in JSON.");
    }
    target_->setDouble(value);
}

void Encoder::encodeInt64(std::int64_t value) { target_->setInt64(value); }
void Encoder::encodeUInt64(std::uint64_t value) { target_->setUInt64(value); }
void Encoder::encodeString(std::string_view value) { target_->setString(value, scope_->arena); }

void Encoder::failInvalidValue(std::string message) const { throw EncodingError({}, std::move(message)); }

// MARK: KeyedEncodingContainer

Encoder KeyedEncodingContainer::encoder(std::string_view key) {
    return Encoder(&object_->valueForKey(key, scope_->arena), scope_);
}

void KeyedEncodingContainer::encodeNil(std::string_view key) { encoder(key).encodeNil(); }

UnkeyedEncodingContainer KeyedEncodingContainer::nestedUnkeyedContainer(std::string_view key) {
    return encoder(key).unkeyedContainer();
}

// MARK: UnkeyedEncodingContainer

Encoder UnkeyedEncodingContainer::appendEncoder() { return Encoder(&array_->append(scope_->arena), scope_); }

void UnkeyedEncodingContainer::encodeNil() { appendEncoder().encodeNil(); }

std::size_t UnkeyedEncodingContainer::count() const { return array_->size(); }

// MARK: EncodedValue

struct EncodedValue::Tree {
    EncodingScope scope;
    EncodedNode root;
};

EncodedValue::EncodedValue() : tree_(std::make_unique<Tree>()) {}
EncodedValue::~EncodedValue() = default;
EncodedValue::EncodedValue(EncodedValue&&) noexcept = default;
EncodedValue& EncodedValue::operator=(EncodedValue&&) noexcept = default;

Encoder EncodedValue::encoder(const CodingContext& context) {
    tree_->scope.context = context;
    return Encoder(&tree_->root, &tree_->scope);
}

std::string EncodedValue::text(InvalidTextHandling invalidText) const {
    TextBuffer output;
    appendText(output, invalidText);
    return std::string(output.text());
}

void EncodedValue::appendText(TextBuffer& output, InvalidTextHandling invalidText) const {
    write(tree_->root, output, invalidText);
}

} // namespace platform::json
