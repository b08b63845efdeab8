#include "coloring_model.h"

namespace crayonia {
namespace {

const nlohmann::json* member(const nlohmann::json& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

std::string requiredText(const nlohmann::json& map, const char* key) {
  const nlohmann::json* value = member(map, key);
  if (!value || value->is_null()) throw RecordError(std::string(key) + " is missing");
  if (!value->is_string()) throw RecordError(std::string(key) + " is not text");
  return value->get<std::string>();
}

// An address that may be absent or null, which means none.
std::string optionalText(const nlohmann::json& map, const char* key) {
  const nlohmann::json* value = member(map, key);
  if (!value || value->is_null()) return {};
  if (!value->is_string()) throw RecordError(std::string(key) + " is not text");
  return value->get<std::string>();
}

// The first `limit` characters of UTF-8 `text`, and an ellipsis when there were more.
std::string shortened(std::string text, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (characters++ == limit) {
      text.resize(i);
      return text + "\u2026";
    }
  }
  return text;
}

}  // namespace

ColoringImage ColoringImage::fromJson(const nlohmann::json& map) {
  if (!map.is_object()) throw RecordError("a record is not an object");
  ColoringImage record;
  const nlohmann::json* id = member(map, "id");
  if (!id || id->is_null()) throw RecordError("id is missing");
  if (!id->is_number_integer()) throw RecordError("id is not an integer");
  if (id->is_number_unsigned() && id->get<std::uint64_t>() > INT64_MAX) {
    throw RecordError("id is out of range");
  }
  record.id = id->get<std::int64_t>();
  // Names are shown in tiles and titles; a name of megabytes would freeze their layout.
  record.name = shortened(requiredText(map, "name"), kLongestName);
  record.imageUrl = optionalText(map, "image_url");
  record.coloringUrl = optionalText(map, "coloring_url");
  record.createdAt = requiredText(map, "created_at");
  record.updatedAt = requiredText(map, "updated_at");
  return record;
}

nlohmann::ordered_json ColoringImage::toJson() const {
  nlohmann::ordered_json json;
  json["id"] = id;
  json["name"] = name;
  json["image_url"] = imageUrl;
  json["coloring_url"] = coloringUrl;
  json["created_at"] = createdAt;
  json["updated_at"] = updatedAt;
  return json;
}

}  // namespace crayonia
