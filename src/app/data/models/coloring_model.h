#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace crayonia {

// A record the catalogue sent that breaks the record's rules.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One picture or one book of the catalogue.
class ColoringImage {
 public:
  // Longer names are cut to this many characters and an ellipsis.
  static constexpr std::size_t kLongestName = 256;

  // Reads id, name, image_url, coloring_url, created_at and updated_at in that order, checking
  // each value's type; throws RecordError at the first that breaks the rules.
  static ColoringImage fromJson(const nlohmann::json& map);
  // The six keys in that order.
  nlohmann::ordered_json toJson() const;

  std::int64_t id = 0;
  std::string name;
  std::string imageUrl;
  std::string coloringUrl;
  std::string createdAt;
  std::string updatedAt;

  bool operator==(const ColoringImage&) const = default;
};

}  // namespace crayonia
