/*
 * Keeps one process-wide preference store and a queue of actions waiting for it. Until init() has
 * opened the store, reads give an empty string and writes complete with false.
 */
#include "shared_preference_helper.h"

#include "crayonia_config.h"

namespace crayonia {

// The one opened store of the process.
SharedPreference::State& SharedPreference::state() {
  static State instance;
  return instance;
}

async::Task<void> SharedPreference::init() {
  if (state().store) co_return;
  auto opened = co_await prefs::PreferenceStore::open(prefs::preferencePath(CRAYONIA_APP_ID));
  // Another init() may have finished during the await; its store stays and this one is dropped.
  if (state().store) co_return;
  state().store = std::move(opened);
  // Moved to a local first, so an action that calls reset() cannot destroy the list being looped
  // over.
  std::vector<std::function<void()>> waiting = std::move(state().waiting);
  state().waiting.clear();
  for (auto& action : waiting) action();
}

void SharedPreference::whenOpen(std::function<void()> action) {
  if (state().store) {
    action();
  } else {
    state().waiting.push_back(std::move(action));
  }
}

std::string SharedPreference::getString() {
  return get(kLanguageCode);
}

async::Task<bool> SharedPreference::setString(std::string value) {
  return set(kLanguageCode, std::move(value));
}

std::string SharedPreference::get(const std::string& key) {
  if (!state().store) return {};
  return state().store->getString(key).value_or("");
}

async::Task<bool> SharedPreference::set(std::string key, std::string value) {
  // This copy keeps the store alive if reset() runs during the await.
  auto opened = state().store;
  if (!opened) co_return false;
  co_return co_await opened->setString(std::move(key), std::move(value));
}

void SharedPreference::reset() {
  state() = {};
}

}  // namespace crayonia
