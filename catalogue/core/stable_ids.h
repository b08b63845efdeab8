// Identifiers, dates and ranks that depend only on where a record came from, so that rebuilding
// the catalogue gives every record the same values again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace crayonia::catalogue {

// Readers that keep JSON numbers in doubles hold 53 bits exactly.
inline constexpr std::int64_t kMaxId = (std::int64_t{1} << 53) - 1;

// A positive id of at most kMaxId from a key such as "picture:animals/birds/crow_01.svg".
std::int64_t stableId(std::string_view key);

// A well-mixed value of `value` and `salt`: the same inputs always give the same result.
std::uint64_t stableMix(std::uint64_t value, std::uint64_t salt);

struct Timestamps {
  std::string createdAt;  // ISO 8601 in UTC, e.g. "2024-05-03T12:34:56Z"
  std::string updatedAt;  // the same moment or up to 60 days later, still within 2025
};

// A creation moment in 2024 or 2025 and an update after it, both chosen by `id`.
Timestamps stableTimestamps(std::int64_t id);

}  // namespace crayonia::catalogue
