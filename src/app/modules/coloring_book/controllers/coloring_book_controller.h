#pragma once

#include "app/common/catalogue_controller.h"
#include "async/task.h"

namespace crayonia {

// The list of books: one request, no pages.
class ColoringBookController : public CatalogueController {
 public:
  ColoringBookController();
  void onInit() override;
  void retry() override;
  async::Task<void> getColoringBooks();
};

}  // namespace crayonia
