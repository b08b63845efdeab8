#include "shared_preference_helper.h"

#include "crayonia_config.h"

namespace crayonia {

std::shared_ptr<prefs::PreferenceStore>& SharedPreference::store() {
  static std::shared_ptr<prefs::PreferenceStore> opened;
  return opened;
}

async::Task<void> SharedPreference::init() {
  if (store()) co_return;
  auto opened = co_await prefs::PreferenceStore::open(prefs::preferencePath(CRAYONIA_APP_ID));
  if (!store()) store() = std::move(opened);
}

std::string SharedPreference::getString() {
  if (!store()) return {};
  return store()->getString(kLanguageCode).value_or("");
}

async::Task<bool> SharedPreference::setString(std::string value) {
  auto opened = store();
  if (!opened) co_return false;
  co_return co_await opened->setString(kLanguageCode, std::move(value));
}

void SharedPreference::reset() {
  store().reset();
}

}  // namespace crayonia
