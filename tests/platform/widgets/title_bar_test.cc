#include "widgets/title_bar.h"
#include "main_loop.h"
#include "widgets.h"

#include <gtest/gtest.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/image.h>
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

// An action may show its icon later; its room is kept meanwhile, so nothing moves when it comes.
TEST(TitleBar, AnActionWhoseIconComesLaterKeepsItsRoom) {
  Gtk::Window window;
  widgets::TitleBar bar;
  Gtk::Button& shown = bar.addAction("edit-find-symbolic", "Find", [] {});
  Gtk::Button& later = bar.addAction({}, "More", [] {});
  // Without the theme's least sizes for buttons, only the image gives the button its size.
  auto bare = Gtk::CssProvider::create();
  bare->load_from_data("button { min-width: 0; min-height: 0; padding: 0; border: none; }");
  for (Gtk::Button* button : {&shown, &later}) {
    button->get_style_context()->add_provider(bare, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  window.add(bar);
  testing_support::showAndWait(window);
  const auto size = [](Gtk::Widget& widget) {
    return std::pair(widget.get_allocated_width(), widget.get_allocated_height());
  };
  ASSERT_TRUE(testing_support::runUntil([&] { return size(shown).first > 1; }));
  auto* image = dynamic_cast<Gtk::Image*>(later.get_image());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->get_storage_type(), Gtk::IMAGE_EMPTY);
  EXPECT_EQ(size(later), size(shown));
  const auto before = size(later);

  widgets::setIcon(later, "view-more-symbolic");
  EXPECT_EQ(image->get_icon_name(), "view-more-symbolic");
  testing_support::drainPending();
  EXPECT_EQ(size(later), before);
}

}  // namespace
