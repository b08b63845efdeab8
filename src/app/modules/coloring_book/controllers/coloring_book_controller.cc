/*
 * Loads the book list with a single request and publishes the outcome through isLoading and
 * unreachable. onInit() and retry() both spawn getColoringBooks(), which checks the network before
 * it asks for the list.
 */
#include "coloring_book_controller.h"

#include "app/data/enums/locale_enum.h"
#include "app/helper/device_helper.h"
#include "async/spawn.h"
#include "log/developer_log.h"

namespace crayonia {

ColoringBookController::ColoringBookController() : CatalogueController("coloring_books") {}

void ColoringBookController::onInit() {
  async::spawn(getColoringBooks());
}

void ColoringBookController::retry() {
  // A retry during a load would start a second request, and both would append their books.
  if (isLoading.get()) return;
  images.clear();
  async::spawn(getColoringBooks());
}

async::Task<void> ColoringBookController::getColoringBooks() {
  // Keeps the controller alive across the awaits below.
  auto self = shared<ColoringBookController>();
  isLoading.set(true);
  unreachable.set(false);
  bool failedToReach = false;
  try {
    failedToReach = !co_await checkNetwork();
    if (!failedToReach) {
      // The language is asked anew at each request, so a change applies to the next one.
      const std::string base = LocaleEnum::getBaseUrlLocalization(DeviceHelper::getCurrentLocale());
      devlog::info(*this, "getColoringBooks - url: " + base);
      const nlohmann::json body =
          co_await catalogueRequest(*httpClient, base + endpoint, {}, "getColoringBooks");
      appendRecords(listMember(body, "coloring_books"));
    }
  } catch (const std::exception& failure) {
    logFailure("getColoringBooks", failure.what());
    // Other failures are only logged and leave unreachable false.
    failedToReach = net::cannotReach(failure);
  }
  unreachable.set(failedToReach);
  isLoading.set(false);
}

}  // namespace crayonia
