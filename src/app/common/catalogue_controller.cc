/*
 * Takes a catalogue answer to records in two steps: listMember finds and checks the array,
 * appendRecords decodes it into images.
 */
#include "catalogue_controller.h"

#include "app/helper/http_client_helper.h"

namespace crayonia {

CatalogueController::CatalogueController(std::string endpoint)
    : endpoint(std::move(endpoint)), httpClient(HttpClientHelper::instance().newClient()) {}

void CatalogueController::appendRecords(const nlohmann::json& list) {
  for (const nlohmann::json& element : list) images.add(ColoringImage::fromJson(element));
}

const nlohmann::json& CatalogueController::listMember(const nlohmann::json& body, const char* key) {
  if (!body.is_object() || !body.contains(key)) {
    throw RecordError(std::string(key) + " is missing from the answer");
  }
  // The result refers into `body`, which must therefore outlive it; a temporary would leave it
  // dangling.
  const nlohmann::json& list = body[key];
  if (!list.is_array()) throw RecordError(std::string(key) + " is not a list");
  return list;
}

}  // namespace crayonia
