#include "search_text.h"

#include <glib.h>

namespace crayonia::catalogue {

std::string searchForm(std::string_view text) {
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  // Decomposed, a Vietnamese letter is its base letter followed by its marks.
  gchar* decomposed = g_utf8_normalize(valid, -1, G_NORMALIZE_NFD);
  g_free(valid);
  std::string folded;
  bool pendingSpace = false;
  for (const gchar* p = decomposed; p && *p; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    if (g_unichar_type(c) == G_UNICODE_NON_SPACING_MARK) continue;
    if (g_unichar_isspace(c) || c == '_' || c == '-') {
      pendingSpace = !folded.empty();
      continue;
    }
    // Đ is a letter of its own, not D with a mark, so no decomposition removes its bar.
    if (c == 0x0110 || c == 0x0111) c = 'd';
    c = g_unichar_tolower(c);
    if (pendingSpace) folded += ' ';
    pendingSpace = false;
    char bytes[6];
    folded.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(c, bytes)));
  }
  g_free(decomposed);
  return folded;
}

}  // namespace crayonia::catalogue
