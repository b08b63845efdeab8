/*
 * Ties the path of each screen to a maker for its view and to its binding. The route() template
 * builds one entry from a pair of types, and routes() lists the entries once and hands out the
 * same table from then on. A new screen needs a path constant in AppPages and a line in this
 * table.
 */
#include "app_pages.h"

#include "app/modules/book_detail/bindings/book_detail_binding.h"
#include "app/modules/book_detail/views/book_detail_view.h"
#include "app/modules/coloring_book/bindings/coloring_book_binding.h"
#include "app/modules/coloring_book/views/coloring_book_view.h"
#include "app/modules/coloring_book_detail/bindings/coloring_book_detail_binding.h"
#include "app/modules/coloring_book_detail/views/coloring_book_detail_view.h"
#include "app/modules/draft_image/bindings/draft_image_binding.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/home/bindings/home_binding.h"
#include "app/modules/home/views/home_view.h"
#include "app/modules/language/bindings/language_binding.h"
#include "app/modules/language/views/language_view.h"
#include "app/modules/newest_image/bindings/newest_image_binding.h"
#include "app/modules/newest_image/views/newest_image_view.h"
#include "app/modules/popular_image/bindings/popular_image_binding.h"
#include "app/modules/popular_image/views/popular_image_view.h"
#include "app/modules/search/bindings/search_binding.h"
#include "app/modules/search/views/search_view.h"
#include "app/modules/setting/bindings/setting_binding.h"
#include "app/modules/setting/views/setting_view.h"

namespace crayonia {
namespace {

// The view is made by a lambda, so each call gives a new one and none exists before a route is
// shown. The binding is made at once with the entry and shared by its copies, so state kept in it
// would outlast a single view.
template <typename View, typename Binding>
state::RouteEntry route(const char* path) {
  return {path, [] { return std::make_unique<View>(); }, std::make_shared<Binding>()};
}

}  // namespace

const std::vector<state::RouteEntry>& AppPages::routes() {
  // Built at the first call, and only once even if two threads arrive together. main() copies the
  // table into its settings; the copies still point to the same bindings.
  static const std::vector<state::RouteEntry> table = {
      route<HomeView, HomeBinding>(kHome),
      route<BookDetailView, BookDetailBinding>(kBookDetail),
      route<DraftImageView, DraftImageBinding>(kDraftImage),
      route<NewestImageView, NewestImageBinding>(kNewestImage),
      route<PopularImageView, PopularImageBinding>(kPopularImage),
      route<ColoringBookView, ColoringBookBinding>(kColoringBook),
      route<ColoringBookDetailView, ColoringBookDetailBinding>(kColoringBookDetail),
      route<SearchView, SearchBinding>(kSearch),
      route<SettingView, SettingBinding>(kSetting),
      route<LanguageView, LanguageBinding>(kLanguage),
  };
  return table;
}

}  // namespace crayonia
