#pragma once

#include "async/task.h"
#include "state/controller.h"
#include "state/locale.h"

namespace crayonia {

class LanguageController : public state::Controller {
 public:
  // Installs `locale`, stores its language code, then closes the language screen.
  async::Task<void> updateLanguageMode(state::Locale locale);
};

}  // namespace crayonia
