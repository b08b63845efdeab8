#pragma once

#include "async/task.h"
#include "prefs/preference_store.h"

#include <memory>
#include <string>

namespace crayonia {

// The user's chosen language, kept under `language_code` in the preference store.
class SharedPreference {
 public:
  static constexpr const char* kLanguageCode = "language_code";

  // Opens the store (or keeps the one already open). Nothing waits for it at start-up.
  static async::Task<void> init();
  // The stored language code; empty while the store is not open or nothing is stored.
  static std::string getString();
  // Stores `value`; completes with false at once, storing nothing, while the store is not
  // open.
  static async::Task<bool> setString(std::string value);

  // Forgets the opened store, as a new start of the application would.
  static void reset();

 private:
  static std::shared_ptr<prefs::PreferenceStore>& store();
};

}  // namespace crayonia
