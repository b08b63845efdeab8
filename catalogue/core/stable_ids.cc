/*
 * Derives ids and dates purely from their inputs, with no clock, counter or random source.
 * stableId() cuts a SHA-256 digest down to a positive 53-bit number, and stableTimestamps()
 * spreads such a number over a fixed span through stableMix(). Changing a constant or salt here
 * changes the values that existing records get.
 */
#include "stable_ids.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <memory>

namespace crayonia::catalogue {
namespace {

// 2024-01-01T00:00:00Z and 2026-01-01T00:00:00Z.
constexpr std::int64_t kFirstMoment = 1704067200;
constexpr std::int64_t kEndMoment = 1767225600;
constexpr std::int64_t kMostUpdateDelay = 60 * 24 * 3600;

struct DateTimeDeleter {
  void operator()(GDateTime* moment) const { g_date_time_unref(moment); }
};

std::string isoText(std::int64_t seconds) {
  std::unique_ptr<GDateTime, DateTimeDeleter> moment(g_date_time_new_from_unix_utc(seconds));
  gchar* text = g_date_time_format_iso8601(moment.get());
  std::string result = text;
  g_free(text);
  return result;
}

}  // namespace

std::int64_t stableId(std::string_view key) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(key.data()),
                    static_cast<gssize>(key.size()));
  std::array<guint8, 32> digest{};
  gsize length = digest.size();
  g_checksum_get_digest(checksum, digest.data(), &length);
  g_checksum_free(checksum);
  std::uint64_t value = 0;
  // The first eight digest bytes are joined most significant first, so the id does not depend on
  // the machine's byte order.
  for (int i = 0; i < 8; ++i) value = (value << 8) | digest[i];
  const auto id = static_cast<std::int64_t>(value & static_cast<std::uint64_t>(kMaxId));
  // Zero is moved to 1 to keep ids positive.
  return id == 0 ? 1 : id;
}

std::uint64_t stableMix(std::uint64_t value, std::uint64_t salt) {
  // splitmix64's finaliser: every input bit reaches every output bit.
  std::uint64_t z = value + 0x9e3779b97f4a7c15ULL * (salt + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

Timestamps stableTimestamps(std::int64_t id) {
  const auto key = static_cast<std::uint64_t>(id);
  const std::int64_t created =
      kFirstMoment + static_cast<std::int64_t>(
                         stableMix(key, 1) % static_cast<std::uint64_t>(kEndMoment - kFirstMoment));
  // The end is exclusive, so the delay shrinks near it: a record created in the last second gets
  // delay 0, and the modulo by delay + 1 = 1 makes both moments equal.
  const std::int64_t delay = std::min(kMostUpdateDelay, kEndMoment - 1 - created);
  const std::int64_t updated =
      created +
      static_cast<std::int64_t>(stableMix(key, 2) % static_cast<std::uint64_t>(delay + 1));
  return {isoText(created), isoText(updated)};
}

}  // namespace crayonia::catalogue
