/*
 * Checks the route table against the running app. The first test compares the paths in order, then
 * opens the nine routes other than home one at a time, looking at the page's widget name and at
 * the controllers in the root's locator. The second opens both book pages with a title argument
 * and searches their labels for it.
 */
#include "app/routes/app_pages.h"
#include "app/modules/book_detail/controllers/book_detail_controller.h"
#include "app/modules/coloring_book/controllers/coloring_book_controller.h"
#include "app/modules/coloring_book_detail/controllers/coloring_book_detail_controller.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/language/controllers/language_controller.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/popular_image/controllers/popular_image_controller.h"
#include "app/modules/search/controllers/search_controller.h"
#include "app/modules/setting/controllers/setting_controller.h"
#include "app_harness.h"
#include "widgets.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

namespace {

using namespace crayonia;

TEST(AppPages, TenRoutesEachRegisteringItsControllers) {
  const auto& routes = AppPages::routes();
  std::vector<std::string> paths;
  for (const auto& route : routes) paths.push_back(route.path);
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/home", "/book-detail", "/draft-image", "/newest-image",
                                      "/popular-image", "/coloring-book", "/coloring-book-detail",
                                      "/search", "/setting", "/language"}));

  // Starting the harness has to be enough for the home route's registrations: nothing is navigated
  // to before the checks below.
  testing_support::AppHarness app;
  auto& locator = app.root().locator();
  for (bool registered :
       {locator.isRegistered<HomeController>(), locator.isRegistered<NewestImageController>(),
        locator.isRegistered<PopularImageController>(),
        locator.isRegistered<ColoringBookController>(),
        locator.isRegistered<DraftImageController>()}) {
    EXPECT_TRUE(registered) << "the home route registers the tab controllers";
  }
  // This gives the /popular-image case below its meaning: the controller does not exist yet, so
  // finding it created there is the result of opening pages.
  EXPECT_FALSE(locator.isCreated<PopularImageController>()) << "made when the tab shows";

  struct Case {
    const char* path;
    const char* view;
    // Called after the navigation, not while the table is built, so it sees the locator as the
    // opened page left it.
    std::function<bool()> registered;
  };
  const Case cases[] = {
      {"/book-detail", "book-detail-view",
       [&] { return locator.isCreated<BookDetailController>(); }},
      {"/draft-image", "draft-image-view",
       [&] { return locator.isCreated<DraftImageController>(); }},
      {"/newest-image", "newest-image-view",
       [&] { return locator.isCreated<NewestImageController>(); }},
      {"/popular-image", "popular-image-view",
       [&] { return locator.isCreated<PopularImageController>(); }},
      {"/coloring-book", "coloring-book-view",
       [&] { return locator.isCreated<ColoringBookController>(); }},
      {"/coloring-book-detail", "coloring-book-detail-view",
       [&] { return locator.isCreated<ColoringBookDetailController>(); }},
      {"/search", "search-view", [&] { return locator.isCreated<SearchController>(); }},
      {"/setting", "setting-view", [&] { return locator.isRegistered<SettingController>(); }},
      {"/language", "language-view", [&] { return locator.isCreated<LanguageController>(); }},
  };
  for (const Case& c : cases) {
    // Both book arguments go to every route, so one loop serves all nine. A failed navigation ends
    // the test, since the widget checked next would belong to another page.
    ASSERT_TRUE(app.root().navigator().toNamed(c.path, {{"book_id", 3}, {"book_title", "Cats"}}));
    EXPECT_EQ(app.root().navigator().currentWidget()->get_name(), c.view) << c.path;
    EXPECT_TRUE(c.registered()) << c.path;
    // Leaves the page again, so that opened pages do not pile up from case to case.
    app.root().navigator().pop();
  }
}

TEST(AppPages, BookScreensShowTheirTitleArgument) {
  testing_support::AppHarness app;
  for (const char* path : {"/coloring-book-detail", "/book-detail"}) {
    app.root().navigator().toNamed(path, {{"book_id", 12}, {"book_title", "Ocean animals"}});
    bool shown = false;
    // Only the current page is searched, and one label whose whole text is the title is enough.
    for (auto* label :
         testing_support::findAll<Gtk::Label>(*app.root().navigator().currentWidget())) {
      shown |= label->get_text() == "Ocean animals";
    }
    EXPECT_TRUE(shown) << path;
    app.root().navigator().pop();
  }
}

}  // namespace
