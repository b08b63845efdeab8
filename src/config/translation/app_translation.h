#pragma once

#include "state/translations.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace crayonia {

class AppTranslation {
 public:
  // Key and text, in the order of the table.
  using Table = std::vector<std::pair<std::string, std::string>>;

  // The tables by locale name ("en_US", "vi_VN"); both hold the same keys in the same order.
  static const std::map<std::string, Table>& keys();

  // The tables in the form the translation service looks texts up in.
  static std::map<std::string, state::Translations::Table> lookupTables();
};

}  // namespace crayonia
