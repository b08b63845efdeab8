// Everything a person reads or hears of the app, in Vietnamese: texts, tooltips and the names
// a screen reader speaks.
#include "app/common/app_config.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_widget.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/home/views/widgets/render_image_dialog.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "app_harness.h"
#include "config/translation/app_translation.h"
#include "draft_store_files.h"
#include "finish.h"
#include "main_loop.h"
#include "pictures.h"
#include "scripted_server.h"
#include "widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scale.h>
#include <gtkmm/togglebutton.h>

#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::AppHarness;
using testing_support::runUntil;
using testing_support::ScriptedServer;

// One text found on a widget. `where` holds the widget's type and name and serves only the failure
// messages; `text` is what gets compared.
struct Spoken {
  std::string where;
  std::string text;
};

// What the widget shows and says.
std::vector<Spoken> spokenBy(Gtk::Widget& root) {
  // A widget can add up to four entries: its label text, its tooltip, and its accessible name and
  // description. Each is checked by itself, since one may be translated while another is not.
  std::vector<Spoken> found;
  for (Gtk::Widget* widget : testing_support::descendants(root)) {
    // This reads the widget's own flag and not its parents', so texts on a page that is not in
    // front are collected as well.
    if (!widget->get_visible()) continue;
    const std::string where =
        G_OBJECT_TYPE_NAME(widget->gobj()) + std::string(" ") + widget->get_name();
    if (auto* label = dynamic_cast<Gtk::Label*>(widget))
      found.push_back({where, label->get_text()});
    if (widget->get_has_tooltip()) found.push_back({where, widget->get_tooltip_text()});
    if (auto accessible = widget->get_accessible()) {
      found.push_back({where, accessible->get_name()});
      found.push_back({where, accessible->get_description()});
    }
  }
  return found;
}

// Controls a person can use must have a name a screen reader can speak.
std::vector<std::string> unnamedControls(Gtk::Widget& root) {
  std::vector<std::string> unnamed;
  for (Gtk::Widget* widget : testing_support::descendants(root)) {
    // The canvas is none of the three control types below, so it is recognised by its name, and it
    // needs a spoken name even if it cannot take the focus.
    const bool canvas = widget->get_name() == "drawing-canvas";
    if (!widget->get_visible() || (!widget->get_can_focus() && !canvas)) continue;
    if (!dynamic_cast<Gtk::Button*>(widget) && !dynamic_cast<Gtk::Range*>(widget) &&
        !dynamic_cast<Gtk::Entry*>(widget) && !canvas) {
      continue;
    }
    auto accessible = widget->get_accessible();
    if (!accessible || accessible->get_name().empty()) {
      unnamed.push_back(G_OBJECT_TYPE_NAME(widget->gobj()) + std::string(" ") + widget->get_name());
    }
  }
  return unnamed;
}

// Widgets whose description a screen reader would speak as their name a second time.
std::vector<std::string> repeatedDescriptions(Gtk::Widget& root) {
  std::vector<std::string> repeated;
  for (Gtk::Widget* widget : testing_support::descendants(root)) {
    auto accessible = widget->get_accessible();
    if (!widget->get_visible() || !accessible) continue;
    const std::string name = accessible->get_name();
    // Two empty strings are equal as well. Without the first condition every widget with neither
    // name nor description would be reported.
    if (!name.empty() && name == std::string(accessible->get_description())) {
      repeated.push_back(G_OBJECT_TYPE_NAME(widget->gobj()) + std::string(" ") +
                         widget->get_name() + " \"" + name + "\"");
    }
  }
  return repeated;
}

// English words a Vietnamese screen must not show or speak: every English text of the table
// that has a Vietnamese text of its own, and the words of the controls and the colour picker.
std::set<std::string> englishWords() {
  // These words are listed by hand so that they are caught even where the translation table has no
  // entry for them.
  std::set<std::string> words = {
      "Back", "Search", "More", "Render", "Save", "Undo", "Redo", "Eraser", "Brush", "Pick colour",
      "On", "Off", "Drawing", "Loading", "Loading more", "Selected", "Red", "Green", "Blue",
      "Opacity", "Hue", "Saturation", "Value", "Lightness", "Yellow", "Teal", "Brown",
      "Red and green", "Close", "Picture",
      // the toolkit's own words in the shortcuts window, which its Vietnamese catalogue lacks
      "Shortcuts", "Search Shortcuts"};
  const auto tables = crayonia::AppTranslation::lookupTables();
  // A text that is the same in both languages is left out, or a correct Vietnamese screen would
  // fail for it. `at` throws when the Vietnamese table lacks a key, so a missing translation fails
  // the test instead of passing unseen.
  for (const auto& [key, text] : tables.at("en_US")) {
    if (tables.at("vi_VN").at(key) != text) words.insert(text);
  }
  return words;
}

// Starts the whole app in Vietnamese against a local server. The test brings up one screen after
// another and hands each to expectVietnamese, which gathers the texts and names below it and
// reports what is English, unnamed or said twice.
class SpokenTextsTest : public ::testing::Test {
 protected:
  // `fixed`: a text that stays the same in every language on this screen.
  void expectVietnamese(Gtk::Widget& root, const std::string& screen,
                        const std::string& fixed = {}) {
    const std::set<std::string> english = englishWords();
    for (const Spoken& spoken : spokenBy(root)) {
      // The whole text is compared, not the words in it: "Search" is caught, while a longer
      // sentence that contains it is not.
      EXPECT_FALSE(english.contains(spoken.text) && spoken.text != fixed)
          << screen << ": " << spoken.where << " says \"" << spoken.text << "\"";
      // A text with a value put in, such as "Draft, saved {time}".
      for (const std::string& text : english) {
        // For "Draft, saved {time}" the brace is at 13, so a text that starts with "Draft, saved "
        // fails whatever time follows. A brace at 0 would leave an empty start, which every text
        // has, so such entries are skipped.
        const std::size_t value = text.find('{');
        if (value == std::string::npos || value == 0) continue;
        EXPECT_FALSE(spoken.text.starts_with(text.substr(0, value)))
            << screen << ": " << spoken.where << " says \"" << spoken.text << "\"";
      }
    }
    // These failures do not end the test, so one run lists every faulty control on every screen it
    // reaches.
    for (const std::string& control : unnamedControls(root)) {
      ADD_FAILURE() << screen << ": " << control << " has no name";
    }
    for (const std::string& widget : repeatedDescriptions(root)) {
      ADD_FAILURE() << screen << ": " << widget << " is described by its name";
    }
  }

  // The server comes first because the overrides need its address, and the app last because it
  // must start with them in force.
  ScriptedServer server;
  crayonia::AppConfig::ScopedServerRoot serverRoot{server.root()};
  crayonia::AppConfig::ScopedBackgroundUrl background{server.root() + "static/background.png"};
  AppHarness app{{.lang = "vi_VN.UTF-8"}};
};

TEST_F(SpokenTextsTest, EveryScreenSpeaksVietnamese) {
  // The lists are empty so that no record names from the server mix with the app's own texts.
  server.setScript([](const ScriptedServer::Request&) {
    return ScriptedServer::Response{
        200, R"({"pagination": {"total_pages": 1}, "coloring_images": [], "coloring_books": []})"};
  });
  auto background = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 400, 300);
  server.respond("/static/background.png", {200, testing_support::pngOf(background), "image/png"});
  ASSERT_TRUE(app.waitUntilReady());
  auto& navigator = app.root().navigator();
  testing_support::drainPending();
  expectVietnamese(app.window(), "home");

  // The list of shortcuts, in a window of its own.
  testing_support::pressKey(app.window(), GDK_KEY_F1);
  ASSERT_TRUE(navigator.topIsDialog());
  // The shortcuts window is a toplevel of its own and so not among the descendants of the app's
  // window; it has to be looked up by name.
  for (Gtk::Window* toplevel : Gtk::Window::list_toplevels()) {
    if (toplevel->get_name() == "shortcuts-window" && toplevel->get_visible()) {
      testing_support::drainPending();
      expectVietnamese(*toplevel, "shortcuts");
      // Hiding the window is how it gets closed here. The assertion after the loop checks that the
      // navigator then no longer counts it as a dialog on top.
      toplevel->hide();
    }
  }
  ASSERT_FALSE(navigator.topIsDialog());

  // A search that finds nothing.
  navigator.toNamed("/search");
  app.onScreen<Gtk::Entry>("search-field").set_text("zzz");
  // The notice appears only once the empty answer has come, so the texts are read after that.
  ASSERT_TRUE(runUntil([&] { return app.onScreen("search-nothing-found").get_visible(); }));
  expectVietnamese(*navigator.currentWidget(), "search found nothing");
  navigator.pop();

  for (const char* path : {"/search", "/setting", "/language"}) {
    navigator.toNamed(path);
    testing_support::drainPending();
    // "Language" is allowed on the language screen alone. The path is a plain char pointer, so it
    // is compared as a std::string; `==` on two pointers would compare addresses.
    expectVietnamese(*navigator.currentWidget(), path,
                     path == std::string("/language") ? "Language" : "");
    navigator.pop();
  }

  // The Draft tab with a draft, one whose picture cannot be shown, its menu and its dialog.
  testing_support::removeDraftStore();
  auto& store = crayonia::DraftImageProvider::db();
  // Draft 1 holds a real picture. Draft 2 holds the two bytes 1 and 2, which are no picture, so
  // its tile ends up as broken.
  for (std::int64_t id : {1, 2}) {
    testing_support::finish(store.insertOrUpdate(crayonia::DraftImage(
        id, id == 1 ? testing_support::markedPicture(1) : crayonia::DraftImage::Bytes{1, 2},
        std::nullopt, "2024-06-01 10:00:00.000")));
  }
  state::find<crayonia::HomeController>()->tabController->select(3);
  auto views = testing_support::findAll<crayonia::DraftImageView>(app.window());
  ASSERT_EQ(views.size(), 1u);
  // True once both tiles exist and each picture has reached an end state, Shown or Broken. Until
  // then a tile may be missing or still be loading, and its spoken name would not be the final
  // one.
  auto settled = [&] {
    for (std::size_t i = 0; i < 2; ++i) {
      auto* tile = dynamic_cast<crayonia::DraftTileWidget*>(views[0]->grid().tileFor(i));
      using State = crayonia::DraftPictureWidget::State;
      if (!tile ||
          (tile->picture().state() != State::Shown && tile->picture().state() != State::Broken)) {
        return false;
      }
    }
    return true;
  };
  ASSERT_TRUE(runUntil(settled));
  expectVietnamese(app.window(), "draft tab");
  for (std::size_t i = 0; i < 2; ++i) {
    auto& shown = dynamic_cast<crayonia::DraftTileWidget&>(*views[0]->grid().tileFor(i));
    // The first 16 characters keep the date, hours and minutes: "2024-06-01 10:00:00.000" would
    // become "2024-06-01 10:00". A shorter time would give a shorter string, which the size check
    // catches.
    const std::string time = shown.draft().savedTime().substr(0, 16);
    ASSERT_EQ(time.size(), 16u);
    // The expected name is chosen by the draft's id and not by its place, so the test does not
    // depend on the order of the tiles.
    EXPECT_EQ(shown.get_accessible()->get_name(),
              (shown.draft().id == 1 ? "Bản lưu, lưu lúc "
                                     : "Bản lưu không hiển thị được hình, lưu lúc ") +
                  time);
  }
  auto& tile = dynamic_cast<crayonia::DraftTileWidget&>(*views[0]->grid().tileFor(0));
  // The menu must be shown first: spokenBy skips invisible widgets, so a hidden menu would pass
  // with little or nothing read.
  tile.menu().show_all();
  expectVietnamese(tile.menu(), "draft menu");
  tile.menu().hide();
  // The call is expected to ask first. The dialog is popped without an answer, as only its texts
  // matter here.
  state::find<crayonia::DraftImageController>()->deleteDraftImage(1);
  ASSERT_TRUE(navigator.topIsDialog());
  testing_support::drainPending();
  expectVietnamese(*navigator.currentWidget(), "delete dialog");
  navigator.pop();
  testing_support::removeDraftStore();

  navigator.push(
      [] {
        return std::make_unique<crayonia::PaintWidget>(
            crayonia::PaintPicture{
                .address = {}, .image = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 50, 50)},
            1);
      },
      "paint");
  testing_support::drainPending();
  expectVietnamese(*navigator.currentWidget(), "paint");
  dynamic_cast<Gtk::Button&>(app.onScreen("colour-button")).clicked();
  ASSERT_TRUE(navigator.topIsDialog());
  testing_support::drainPending();
  expectVietnamese(*navigator.currentWidget(), "colour dialog");
  navigator.pop();

  // With the colour dialog popped, the paint screen is the current widget again. Its background
  // comes from the server, so the test waits for it before rendering.
  auto& paint = dynamic_cast<crayonia::PaintWidget&>(*navigator.currentWidget());
  ASSERT_TRUE(runUntil([&] { return bool(paint.backgroundImage()); }));
  dynamic_cast<Gtk::Button&>(app.onScreen("render-button")).clicked();
  // A cast to a reference throws if another widget is on top, so a dialog that did not open fails
  // the test at this line.
  auto& dialog = dynamic_cast<crayonia::RenderImageDialog&>(*navigator.currentWidget());
  // The dialog's body changes as the rendering goes on; its texts are read in the state that shows
  // the finished picture.
  ASSERT_TRUE(
      runUntil([&] { return dialog.body() == crayonia::RenderImageDialog::Body::Picture; }));
  testing_support::drainPending();
  expectVietnamese(dialog, "render dialog");
  // The message about the download is read from the snack bar once the download has ended, and
  // only the snack bar is checked, not the whole window.
  dialog.downloadButton().clicked();
  ASSERT_TRUE(runUntil([&] { return !dialog.isDownloading().get(); }));
  testing_support::drainPending();
  expectVietnamese(app.widget("snack-bar"), "snack bar");
}

}  // namespace
