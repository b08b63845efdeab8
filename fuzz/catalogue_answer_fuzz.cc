// A catalogue answer as the app reads it: the body's JSON, then each record of its list.
#include "app/data/models/coloring_model.h"
#include "net/json_body.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::string excerpt = net::bodyExcerpt(text, 64);
  if (excerpt.size() > 64 + 3 || excerpt.find('\n') != std::string::npos) __builtin_trap();

  nlohmann::json body;
  try {
    body = net::parseJsonBody(text, "GET fuzz");
  } catch (const net::BodyError&) {
    return 0;
  }
  if (!body.is_object()) return 0;
  for (const char* key : {"coloring_images", "coloring_books"}) {
    auto list = body.find(key);
    if (list == body.end() || !list->is_array()) continue;
    for (const nlohmann::json& element : *list) {
      try {
        const crayonia::ColoringImage record = crayonia::ColoringImage::fromJson(element);
        // What the app writes of a record it reads the same way again.
        if (!(crayonia::ColoringImage::fromJson(nlohmann::json(record.toJson())) == record)) {
          __builtin_trap();
        }
      } catch (const crayonia::RecordError&) {
      }
    }
  }
  return 0;
}
