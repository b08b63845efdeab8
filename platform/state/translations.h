// The translation service: tables of texts by locale name, a current and a fallback
// locale, and lookup by key.
#pragma once

#include "state/locale.h"

#include <sigc++/signal.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace state {

class Translations {
 public:
  using Table = std::unordered_map<std::string, std::string>;

  // Tables by locale name ("en_US", "vi_VN").
  void setTables(std::map<std::string, Table> tables) { tables_ = std::move(tables); }
  void setFallback(Locale locale) { fallback_ = std::move(locale); }
  const Locale& fallback() const { return fallback_; }

  // Installs `locale` (again, if it is in force already): every reader looks its texts up
  // anew.
  void setLocale(Locale locale);
  const std::optional<Locale>& locale() const { return locale_; }

  // The text of `key`: with no locale installed the key itself; else the table named like
  // the locale; else a table of the same language; else the fallback's table; else the key.
  std::string lookup(std::string_view key) const;
  // The language texts come from: the current locale's when a table has it, else the
  // fallback's. Empty with no locale installed.
  std::string language() const;

  // Emitted after every installation of a locale.
  sigc::signal<void()>& signalChanged() { return changed_; }

 private:
  const std::string* find(const std::string& tableName, const std::string& key) const;

  std::map<std::string, Table> tables_;
  std::optional<Locale> locale_;
  Locale fallback_;
  sigc::signal<void()> changed_;
};

}  // namespace state
