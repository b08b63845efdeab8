/*
 * Builds the localized address of one book and appends the records found in each page body.
 */
#include "coloring_book_detail_controller.h"

#include "app/data/enums/locale_enum.h"
#include "app/helper/device_helper.h"

namespace crayonia {

std::string ColoringBookDetailController::pageAddress() const {
  return LocaleEnum::getBaseUrlLocalization(DeviceHelper::getCurrentLocale()) + endpoint + "/" +
         std::to_string(bookId());
}

void ColoringBookDetailController::appendPage(const nlohmann::json& body) {
  // A null "coloring_books" counts as absent, so the pictures are read instead; an empty array
  // still counts as books.
  const bool books =
      body.is_object() && body.contains("coloring_books") && !body["coloring_books"].is_null();
  appendRecords(listMember(body, books ? "coloring_books" : "coloring_images"));
}

}  // namespace crayonia
