#pragma once

// Private to the coding layer: look-up of an object's members by key through an index of its keys.

#include "Platform/Json/KeySet.hpp"
#include "Platform/Json/SimdjsonHandle.hpp"

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::json::detail {

// Marks every index built so far as stale. A parse reuses its document's storage, so each parse calls this first.
void invalidateMemberIndexes() noexcept;

// The value of the object's first member with the key, or nothing. Decoders ask an object for many keys, a third
// of them absent; each object read recently keeps an index of its keys, so a look-up compares a few bytes per key
// instead of walking the members and comparing each key's text.
std::optional<simdjson::dom::element> findMember(const simdjson::dom::element& object, std::string_view key);

// Where the values of the object's first members with each of the keys lie on the tape, found in one walk over its
// members; a key the object lacks leaves its place zero, and the entry past the keys' places takes a member whose key
// the set lacks. The walk first checks each member against the key remembered at its number by the order kept for
// the object's member count (a power of two of orders take turns by count), and leaves this object's keys in it.
void findMembers(const TapePosition& object, const KeyTable& keys, std::span<KeyOrder> orders,
                 std::span<std::uint32_t> positions);

} // namespace platform::json::detail
