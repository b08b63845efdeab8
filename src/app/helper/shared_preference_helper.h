#pragma once

#include "async/task.h"
#include "prefs/preference_store.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace crayonia {

// The user's chosen language, kept under `language_code` in the preference store, and the
// few other choices the app remembers.
class SharedPreference {
 public:
  static constexpr const char* kLanguageCode = "language_code";
  // The last colours used, newest first, as "#RRGGBB" texts joined by commas.
  static constexpr const char* kRecentColours = "crayonia_recent_colours";

  // Opens the store (or keeps the one already open). Nothing waits for it at start-up.
  static async::Task<void> init();
  // The stored language code; empty while the store is not open or nothing is stored.
  static std::string getString();
  // Runs `action` once the store is open: now if it is, else when init() completes.
  static void whenOpen(std::function<void()> action);
  // Stores `value`; completes with false at once, storing nothing, while the store is not
  // open.
  static async::Task<bool> setString(std::string value);
  // The same for any other key.
  static std::string get(const std::string& key);
  static async::Task<bool> set(std::string key, std::string value);

  // Forgets the opened store, as a new start of the application would.
  static void reset();

 private:
  struct State {
    std::shared_ptr<prefs::PreferenceStore> store;
    std::vector<std::function<void()>> waiting;
  };
  static State& state();
};

}  // namespace crayonia
