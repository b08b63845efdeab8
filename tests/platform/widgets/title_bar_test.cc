#include "widgets/title_bar.h"
#include "main_loop.h"
#include "widgets.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

namespace {

// A centred title sits in the middle of the bar whatever stands at its sides.
TEST(TitleBar, ACentredTitleSitsInTheMiddleOfTheBar) {
  for (int actions : {0, 1, 2}) {
    SCOPED_TRACE(std::to_string(actions) + " actions");
    Gtk::Window window;
    widgets::TitleBar bar(widgets::TitleBar::Title::Centred);
    bar.title().set_text("Language");
    bar.addBackButton([] {});
    for (int i = 0; i < actions; ++i) bar.addAction("edit-find-symbolic", "Find", [] {});
    window.add(bar);
    window.set_default_size(700, -1);
    testing_support::showAndWait(window);
    ASSERT_TRUE(testing_support::runUntil([&] { return bar.get_allocated_width() == 700; }));
    Gtk::Label& title = bar.title();
    // Where the text is drawn: the label centres its layout in its allocation.
    int x = 0;
    int y = 0;
    title.translate_coordinates(bar, title.get_allocated_width() / 2, 0, x, y);
    EXPECT_NEAR(x, 350, 1);
  }
}

}  // namespace
