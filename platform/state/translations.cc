/*
 * Finds texts by falling from the exact locale to its language, then to the fallback locale, and
 * finally to the key itself.
 */
#include "state/translations.h"

namespace state {

void Translations::setLocale(Locale locale) {
  locale_ = std::move(locale);
  changed_.emit();
}

const std::string* Translations::find(const std::string& tableName, const std::string& key) const {
  auto table = tables_.find(tableName);
  // Null means no entry, so an empty translation still counts as found.
  if (table == tables_.end()) return nullptr;
  auto text = table->second.find(key);
  return text == table->second.end() ? nullptr : &text->second;
}

std::string Translations::lookup(std::string_view keyView) const {
  std::string key(keyView);
  if (!locale_) return key;
  if (const std::string* text = find(locale_->name(), key)) return *text;
  // Tables come in name order, and one that lacks the key does not end the search: a later table
  // of the same language may have it.
  for (const auto& [name, table] : tables_) {
    if (Locale::parse(name).language != locale_->language) continue;
    if (auto text = table.find(key); text != table.end()) return text->second;
  }
  if (const std::string* text = find(fallback_.name(), key)) return *text;
  return key;
}

std::string Translations::language() const {
  if (!locale_) return {};
  for (const auto& [name, table] : tables_) {
    if (Locale::parse(name).language == locale_->language) return locale_->language;
  }
  return fallback_.language;
}

}  // namespace state
