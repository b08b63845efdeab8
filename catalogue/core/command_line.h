// What both programs need to read their command line with GOption.
#pragma once

#include <glib.h>

#include <memory>
#include <optional>
#include <string>

namespace crayonia::catalogue {

struct OptionContextDeleter {
  void operator()(GOptionContext* context) const { g_option_context_free(context); }
};
using OptionContext = std::unique_ptr<GOptionContext, OptionContextDeleter>;

// A text option's value, which GOption hands over for us to free.
struct OptionText {
  gchar* value = nullptr;
  OptionText() = default;
  OptionText(const OptionText&) = delete;
  OptionText& operator=(const OptionText&) = delete;
  ~OptionText() { g_free(value); }
  std::optional<std::string> get() const {
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
};

}  // namespace crayonia::catalogue
