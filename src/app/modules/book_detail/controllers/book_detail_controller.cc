#include "book_detail_controller.h"

#include "app/data/enums/locale_enum.h"

namespace crayonia {

std::string BookDetailController::pageAddress() const {
  return plainBaseUrl() + endpoint + "/" + std::to_string(bookId());
}

// A book without pictures answers without the list; that is an empty page, not a failure.
void BookDetailController::appendPage(const nlohmann::json& body) {
  if (!body.is_object() || !body.contains("coloring_images") || body["coloring_images"].is_null()) {
    return;
  }
  appendRecords(listMember(body, "coloring_images"));
}

}  // namespace crayonia
