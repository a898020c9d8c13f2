#include "Platform/Json/Encoder.hpp"

#include "Platform/Json/Writer.hpp"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value.hpp>

#include <cmath>

namespace platform::json {

// MARK: Encoder

KeyedEncodingContainer Encoder::container() {
    if (!target_->is_object()) {
        target_->emplace_object();
    }
    return KeyedEncodingContainer(target_, context_);
}

UnkeyedEncodingContainer Encoder::unkeyedContainer() {
    if (!target_->is_array()) {
        target_->emplace_array();
    }
    return UnkeyedEncodingContainer(target_, context_);
}

void Encoder::encodeNil() { target_->emplace_null(); }
void Encoder::encodeBool(bool value) { *target_ = value; }

void Encoder::encodeDouble(double value) {
    if (!std::isfinite(value)) {
        failInvalidValue("Unable to encode Double." + std::string(std::isnan(value) ? "nan" : "infinity") +
                         " directly in JSON.");
    }
    *target_ = value;
}

void Encoder::encodeInt64(std::int64_t value) { *target_ = value; }
void Encoder::encodeUInt64(std::uint64_t value) { *target_ = value; }
void Encoder::encodeString(std::string_view value) { target_->emplace_string().assign(value); }

void Encoder::failInvalidValue(std::string message) const { throw EncodingError({}, std::move(message)); }

// MARK: KeyedEncodingContainer

Encoder KeyedEncodingContainer::encoder(std::string_view key) {
    auto& object = object_->as_object();
    auto result = object.insert_or_assign(key, nullptr);
    return Encoder(&result.first->value(), context_);
}

void KeyedEncodingContainer::encodeNil(std::string_view key) { encoder(key).encodeNil(); }

UnkeyedEncodingContainer KeyedEncodingContainer::nestedUnkeyedContainer(std::string_view key) {
    return encoder(key).unkeyedContainer();
}

// MARK: UnkeyedEncodingContainer

Encoder UnkeyedEncodingContainer::appendEncoder() {
    auto& array = array_->as_array();
    array.emplace_back(nullptr);
    return Encoder(&array.back(), context_);
}

void UnkeyedEncodingContainer::encodeNil() { appendEncoder().encodeNil(); }

std::size_t UnkeyedEncodingContainer::count() const { return array_->as_array().size(); }

// MARK: EncodedValue

// A storage pointer made from the arena's address does not own it, so the values skip their own deallocation.
EncodedValue::EncodedValue()
    : arena_(std::make_unique<boost::json::monotonic_resource>()),
      tree_(std::make_unique<boost::json::value>(boost::json::storage_ptr(arena_.get()))) {}
EncodedValue::~EncodedValue() = default;
EncodedValue::EncodedValue(EncodedValue&&) noexcept = default;

// The old tree goes before the arena that holds it.
EncodedValue& EncodedValue::operator=(EncodedValue&& other) noexcept {
    tree_ = std::move(other.tree_);
    arena_ = std::move(other.arena_);
    context_ = std::move(other.context_);
    return *this;
}

Encoder EncodedValue::encoder(const CodingContext& context) {
    context_ = context;
    return Encoder(tree_.get(), &context_);
}

boost::json::value& EncodedValue::tree() { return *tree_; }
const boost::json::value& EncodedValue::tree() const { return *tree_; }

std::string EncodedValue::text() const { return write(*tree_); }

} // namespace platform::json
