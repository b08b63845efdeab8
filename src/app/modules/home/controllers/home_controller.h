#pragma once

#include "state/controller.h"
#include "state/tab_selection.h"

#include <memory>
#include <string>
#include <vector>

namespace crayonia {

class HomeController : public state::Controller {
 public:
  HomeController();

  void onInit() override;
  // Applies the stored language, or the platform's, now that the first frame is drawn.
  void onReady() override;
  void onClose() override;

  // The labels of the four tabs when the controller was made; only their number is used.
  std::vector<std::string> tabs;
  std::shared_ptr<state::TabSelection> tabController;
};

}  // namespace crayonia
