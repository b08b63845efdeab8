// The catalogue's answers to requests, decided without any HTTP library so that the server only
// carries them. Every list, record and file the app asks for is here.
#pragma once

#include "catalogue_model.h"
#include "record_json.h"
#include "request_target.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace crayonia::catalogue {

inline constexpr const char* kJsonType = "application/json; charset=utf-8";

struct ApiAnswer {
  unsigned status = 200;
  std::string contentType = kJsonType;
  std::string body;  // sent when `file` is empty
  std::string file;  // the real path of a file whose content is the body
  std::vector<std::pair<std::string, std::string>> headers;
};

class CatalogueApi {
 public:
  struct Settings {
    std::string directory;  // the catalogue's real path
    std::string root;       // the public address written into records, ending in "/"
    std::int64_t pageSize = 24;
  };

  CatalogueApi(const CatalogueModel& model, Settings settings);

  // `target` is the request target as it came on the wire: "/path?query", still
  // percent-encoded.
  ApiAnswer answer(std::string_view method, std::string_view target) const;

 private:
  ApiAnswer endpoint(std::span<const std::string> route, Language language,
                     const Query& query) const;
  ApiAnswer pictureFeed(const std::vector<const Picture*>& pictures, std::int64_t page,
                        Language language) const;
  ApiAnswer bookContent(std::string_view id, std::int64_t page, Language language) const;
  ApiAnswer topBooks(std::int64_t page, Language language) const;
  ApiAnswer file(const std::vector<std::string>& segments, const char* contentType) const;

  const CatalogueModel& model_;
  const Settings settings_;
};

}  // namespace crayonia::catalogue
