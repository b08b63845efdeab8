// The Draft tab in the whole app, against the draft database in a real file.
#include "app/data/models/draft_image.h"
#include "app/helper/image_helper.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/draft_image/views/delete_draft_dialog.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_widget.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/widgets/leave_prompt.h"
#include "app/providers/draft_image_provider.h"
#include "binding/engine_binding.h"
#include "draft_store_files.h"
#include "finish.h"
#include "log/developer_log.h"
#include "main_loop.h"
#include "modules/widgets/paint_screen_fixture.h"
#include "pictures.h"
#include "widgets.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <cmath>
#include <functional>

namespace {

using namespace crayonia;
using testing_support::finish;
using testing_support::runUntil;
using Picture = DraftPictureWidget::State;

// Red, green and blue in one number without alpha, the form in which middleOf returns a pixel.
constexpr std::uint32_t kRed = 0xE53935;
constexpr std::uint32_t kGreen = 0x43A047;
constexpr std::uint32_t kBlue = 0x1E88E5;
constexpr std::uint32_t kYellow = 0xFDD835;

// A drawing of one colour, as large as a saved 1280x720 one.
DraftImage::Bytes solid(std::uint32_t rgb, int width = 1280, int height = 720) {
  // One flat colour survives scaling, so the middle pixel of a thumbnail is enough to tell which
  // draft it shows. Cairo takes channels from 0 to 1: kRed becomes 229, 57 and 53, each divided by
  // 255.
  const std::string png = testing_support::png(width, height, [rgb](const auto& cr) {
    cr->set_source_rgb((rgb >> 16) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cr->paint();
  });
  return DraftImage::Bytes(png.begin(), png.end());
}

// Rows lie get_rowstride() bytes apart, which can be more than the width times the channels
// because rows may be padded. The offset down therefore uses the stride and the offset across uses
// the channel count.
std::uint32_t middleOf(const Glib::RefPtr<Gdk::Pixbuf>& picture) {
  const guint8* pixel = picture->get_pixels() +
                        picture->get_height() / 2 * picture->get_rowstride() +
                        picture->get_width() / 2 * picture->get_n_channels();
  return std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
}

// Writes straight into the database file, as another instance of the app would: the store of
// this one does not hear of it.
void writeBehindTheAppsBack(std::int64_t id, const std::optional<db::Value>& image) {
  // Opened without the flag that creates a file, so the app's store must have made the database
  // before, for instance by saving a draft.
  SQLite::Database file(DraftImageProvider::databasePath(), SQLite::OPEN_READWRITE);
  SQLite::Statement insert(
      file,
      "INSERT INTO draft_images (id, image, createTime, updateTime, saveOrder) VALUES "
      "(?, ?, '2024-06-01 09:30:00.000', '', (SELECT IFNULL(MAX(saveOrder), 0) + 1 FROM "
      "draft_images))");
  // The statement gives the row a saveOrder one above the highest so far, or 1 in an empty table,
  // so it is listed as the newest save.
  insert.bind(1, id);
  // No value stores NULL. Text and blob are bound in their own types, because the tests need
  // pictures stored in the wrong type as well.
  if (!image) {
    insert.bind(2);
  } else if (const auto* text = std::get_if<std::string>(&*image)) {
    insert.bind(2, *text);
  } else if (const auto* blob = std::get_if<db::Blob>(&*image)) {
    insert.bind(2, blob->bytes.data(), int(blob->bytes.size()));
  }
  insert.exec();
}

// Tells `window` it has lost the keyboard, as when the user switches to another window.
void takeKeyboardFocus(Gtk::Window& window) {
  GdkWindow* gdkWindow = window.get_window()->gobj();
  GdkEvent* focusOut = gdk_event_new(GDK_FOCUS_CHANGE);
  // The event needs a reference of its own, as gdk_event_free() releases the window it holds.
  focusOut->focus_change.window = GDK_WINDOW(g_object_ref(gdkWindow));
  focusOut->focus_change.in = FALSE;
  gdk_event_set_device(
      focusOut,
      gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(gdkWindow))));
  // Handles the event at once instead of queueing it, so the window has seen it when this function
  // returns.
  gtk_main_do_event(focusOut);
  gdk_event_free(focusOut);
}

// Starts each test with an empty draft store and offers the steps the tests share: saving through
// the app's own provider, opening the tab, and finding tiles and the delete dialog once they are
// ready.
class DraftTabTest : public testing_support::PaintScreenTest {
 protected:
  void SetUp() override {
    PaintScreenTest::SetUp();
    testing_support::removeDraftStore();
  }

  // Saves through the provider and returns the times it reports back, not those passed in: saving
  // over an existing id gives the draft an update time. The tests compare these with what the tab
  // shows.
  DraftSummary save(std::int64_t id, std::uint32_t rgb) {
    const DraftImage stored = finish(DraftImageProvider::db().insertOrUpdate(
        DraftImage(id, solid(rgb), std::nullopt, DraftImage::currentTimeText())));
    return {
        .id = id, .createTime = stored.createTime, .updateTime = stored.updateTime, .problem = {}};
  }

  DraftImageView& openTab() {
    // Selecting the tab is not enough, as its content arrives from the main loop. The wait ends
    // when the view is mapped, the placeholder is gone and the grid has been given a real width.
    state::find<HomeController>()->tabController->select(3);
    DraftImageView* view = nullptr;
    EXPECT_TRUE(runUntil([&] {
      auto views = testing_support::findAll<DraftImageView>(app.window());
      view = views.empty() ? nullptr : views.front();
      return view && view->get_mapped() && !view->showsPlaceholder() &&
             view->grid().tileWidth() > 100;
    }));
    // EXPECT_TRUE does not stop the test, and a reference needs a view to refer to, so a missing
    // one has to throw.
    if (!view) throw std::runtime_error("no Draft tab");
    // Tiles are placed from the main loop: until they are, a click may find another one there.
    EXPECT_TRUE(runUntil([&] { return picturesSettled(*view); }));
    testing_support::waitForFrame(*view);
    return *view;
  }

  std::shared_ptr<DraftImageController> controller() { return state::find<DraftImageController>(); }

  // The ids in the order of the controller's list, which is the order the tests expect of the
  // tiles.
  std::vector<std::int64_t> listed() {
    std::vector<std::int64_t> ids;
    for (const DraftSummary& draft : controller()->draftImages) ids.push_back(draft.id);
    return ids;
  }

  // Waits until the tile at this index exists and is mapped. The reference stands for a widget and
  // not for a draft: after a deletion the same tile can show the next draft, so an id needed later
  // has to be copied first.
  DraftTileWidget& tile(DraftImageView& view, std::size_t index) {
    Gtk::Widget* found = nullptr;
    runUntil([&] { return (found = view.grid().tileFor(index)) && found->get_mapped(); });
    if (!found) throw std::runtime_error("no tile " + std::to_string(index));
    return dynamic_cast<DraftTileWidget&>(*found);
  }

  // Every tile's picture has come, or is known to be broken.
  bool picturesSettled(DraftImageView& view) {
    // An empty grid passes at once, which openTab needs for a store without drafts. A tile that
    // does not exist yet counts as unsettled.
    for (std::size_t i = 0; i < view.grid().count(); ++i) {
      auto* shown = dynamic_cast<DraftTileWidget*>(view.grid().tileFor(i));
      if (!shown) return false;
      const Picture state = shown->picture().state();
      if (state != Picture::Shown && state != Picture::Broken) return false;
    }
    return true;
  }

  // Null both when no dialog is on top and when the top one is of another kind, so the tests use
  // it to check opening as well as closing.
  DeleteDraftDialog* dialog() {
    auto& navigator = app.root().navigator();
    return navigator.topIsDialog() ? dynamic_cast<DeleteDraftDialog*>(navigator.currentWidget())
                                   : nullptr;
  }

  static std::string accessibleName(Gtk::Widget& widget) {
    return widget.get_accessible()->get_name();
  }
};

TEST_F(DraftTabTest, AnEmptyStoreShowsAnEmptyGridWithoutText) {
  DraftImageView& view = openTab();
  EXPECT_EQ(view.grid().count(), 0u);
  EXPECT_EQ(view.grid().tilesInUse(), 0u);
  for (auto* label : testing_support::findAll<Gtk::Label>(view)) {
    // A label may exist as long as it is hidden or empty; only text that can be seen is a failure.
    EXPECT_FALSE(label->get_mapped() && !label->get_text().empty()) << label->get_text();
  }
}

TEST_F(DraftTabTest, DraftsShowNewestSaveFirstInAGridOfFourColumnsWithTheirPictures) {
  save(1, kRed);
  const DraftSummary second = save(2, kGreen);
  save(3, kBlue);
  // Saving draft 1 again moves it in front of 3 and 2, and its new colour shows whether the tile
  // has the latest picture.
  const DraftSummary first = save(1, kYellow);
  ASSERT_FALSE(first.updateTime->empty());

  DraftImageView& view = openTab();
  EXPECT_EQ(listed(), (std::vector<std::int64_t>{1, 3, 2}));
  ASSERT_TRUE(runUntil([&] { return picturesSettled(view); }));
  const std::uint32_t colours[] = {kYellow, kBlue, kGreen};
  const int width = view.grid().tileWidth();
  for (std::size_t i = 0; i < 3; ++i) {
    DraftTileWidget& shown = tile(view, i);
    ASSERT_EQ(shown.picture().state(), Picture::Shown) << i;
    const auto picture = shown.picture().picture();
    EXPECT_EQ(middleOf(picture), colours[i]) << i;
    // The picture is measured in device pixels and the tile in logical ones. At a scale factor of
    // 2, a tile 200 wide may hold a picture of up to 400.
    EXPECT_LE(picture->get_width(), width * shown.get_scale_factor()) << "scaled to the tile";
    EXPECT_EQ(shown.get_allocation().get_x(), int(i) * width) << "no gaps";
  }
  // Whole-number division: up to three pixels of the grid's width can be left over beside the
  // fourth column.
  EXPECT_EQ(view.grid().get_allocated_width() / 4, width) << "4 columns";
  // A tile is a quarter taller than wide: a width of 200 gives a height of 250.
  EXPECT_EQ(view.grid().tileHeight(), std::lround(width / 0.8));

  // The time of the latest save, or of the first one for a draft never saved over.
  EXPECT_EQ(accessibleName(tile(view, 0)), "Draft, saved " + first.updateTime->substr(0, 16));
  // Draft 2 was saved once, so its creation time is read out. The first 16 characters run to the
  // minutes, as in "2024-03-05 14:07".
  EXPECT_EQ(accessibleName(tile(view, 2)), "Draft, saved " + second.createTime->substr(0, 16));
}

TEST_F(DraftTabTest, ABrokenDraftShowsABrokenTileThatCanBeDeletedAndTheOthersStillShow) {
  // This save comes first because it creates the database that the direct writes need.
  save(1, kRed);
  // Four different ways to be broken: text that is no array, a blob, an array that is no PNG, and
  // no picture at all. Draft 2 is saved after them, so the good drafts end up at both ends of the
  // list.
  writeBehindTheAppsBack(3, std::string("not a picture"));
  writeBehindTheAppsBack(4, db::Blob{{0x89, 'P', 'N', 'G'}});
  writeBehindTheAppsBack(5, ImageHelper::getImageText({1, 2, 3}));
  writeBehindTheAppsBack(6, std::nullopt);
  save(2, kGreen);
  std::vector<std::string> lines;
  devlog::ScopedSink sink([&](const devlog::Record& record) {
    // Lets only lines about pictures through, so other messages cannot disturb the counts.
    if (record.text.starts_with("loadDraftPicture - error: ")) lines.push_back(record.text);
  });

  DraftImageView& view = openTab();
  ASSERT_EQ(listed(), (std::vector<std::int64_t>{2, 6, 5, 4, 3, 1}));
  ASSERT_TRUE(runUntil([&] { return picturesSettled(view); }));
  for (std::size_t i = 0; i < 6; ++i) {
    DraftTileWidget& shown = tile(view, i);
    const bool good = shown.draft().id <= 2;
    EXPECT_EQ(shown.picture().state(), good ? Picture::Shown : Picture::Broken) << i;
    // Compares two truth values: a broken tile must have the special name and a good one must not.
    EXPECT_EQ(accessibleName(shown).starts_with("Draft whose picture cannot be shown, saved "),
              !good)
        << accessibleName(shown);
  }
  EXPECT_EQ(middleOf(tile(view, 0).picture().picture()), kGreen);
  EXPECT_EQ(middleOf(tile(view, 5).picture().picture()), kRed);
  EXPECT_EQ(lines.size(), 4u) << "one line for each broken picture";
  // The space after the number keeps "draft 3" from matching a longer id that starts with 3.
  for (const char* id : {"draft 3 ", "draft 4 ", "draft 5 ", "draft 6 "}) {
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [id](const std::string& line) { return line.find(id) != line.npos; }),
              1)
        << id;
  }

  // It cannot be opened, and says so; it can be deleted.
  testing_support::click(tile(view, 1), 40, 40);
  // Index 1 holds draft 6, the one without a picture. Its failure to open has to leave the home
  // screen as the current page.
  ASSERT_TRUE(runUntil([&] { return snackBar() == "The draft could not be opened."; }));
  EXPECT_EQ(app.root().navigator().currentPath(), "/home");
  tile(view, 1).grab_focus();
  testing_support::pressKey(tile(view, 1), GDK_KEY_Delete);
  ASSERT_NE(dialog(), nullptr);
  dialog()->yesButton().clicked();
  ASSERT_TRUE(runUntil([&] { return listed().size() == 5; }));
  // Only draft 6 has gone; the other three broken drafts stay listed in their old order.
  EXPECT_EQ(listed(), (std::vector<std::int64_t>{2, 5, 4, 3, 1}));

  testing_support::pressKey(view, GDK_KEY_F5);
  ASSERT_TRUE(runUntil([&] { return !view.refresher().refreshing() && picturesSettled(view); }));
  // The reload settles three broken pictures a second time, so the count would rise if they were
  // logged again.
  EXPECT_EQ(lines.size(), 4u) << "each is logged once";
}

// One way to ask for a deletion combined with one way to answer. `ask` has to leave the dialog
// open, `answer` has to close it, and `deletes` says whether the draft must be gone afterwards.
struct DeleteCase {
  const char* name;
  std::function<void(DraftTileWidget&)> ask;
  std::function<void(DeleteDraftDialog&)> answer;
  bool deletes;
};

void longPress(DraftTileWidget& tile) {
  // The button stays down while the main loop runs, as a long press is recognised by time passing.
  // It is released only once the dialog is on top.
  testing_support::pressButton(tile, 40, 40);
  runUntil([] { return state::AppRoot::current().navigator().topIsDialog(); });
  testing_support::releaseButton(tile, 40, 40);
}

// Opens the tile's menu in the way given and picks its only item. A failed ASSERT in here leaves
// just this helper, so the caller still has to check that the dialog opened.
void fromMenu(DraftTileWidget& tile, const std::function<void()>& open) {
  open();
  ASSERT_TRUE(runUntil([&] { return tile.menu().get_visible(); }));
  auto items = tile.menu().get_children();
  ASSERT_EQ(items.size(), 1u);
  auto* item = dynamic_cast<Gtk::MenuItem*>(items[0]);
  EXPECT_EQ(item->get_label(), "Delete");
  // As a click on it does: the item is activated and the menu closes, letting go of the input.
  tile.menu().activate_item(*item);
  // An open menu holds the input, so the dialog's answers have to wait until it has closed.
  ASSERT_TRUE(runUntil([&] { return !tile.menu().get_visible(); }));
}

// A tap as soon as the dialog opens is taken for the second click of the double click that
// opened it; a person's tap outside comes later.
void clickOutside(DeleteDraftDialog&) {
  int doubleClick = 0;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClick, nullptr);
  // The setting is in milliseconds and the clock in microseconds: 400 ms become 400000.
  const gint64 later = g_get_monotonic_time() + gint64(doubleClick) * 1000;
  runUntil([&] { return g_get_monotonic_time() > later; });
  // A point near the corner of the barrier, away from the dialog itself.
  testing_support::click(*testing_support::findByName(state::AppRoot::current(), "dialog-barrier"),
                         3, 3);
}

TEST_F(DraftTabTest, DeletingAsksFirstAndEachAnswerDoesWhatItSays) {
  // Two of the five cases delete, so four drafts leave two at the end and there is a first tile
  // for each case.
  for (std::int64_t id = 1; id <= 4; ++id) save(id, kBlue);
  const DeleteCase cases[] = {
      {"long press, then Yes", longPress,
       [](DeleteDraftDialog& d) { testing_support::click(d.yesButton(), 10, 10); }, true},
      {"right click menu, then No",
       [](DraftTileWidget& t) { fromMenu(t, [&] { testing_support::click(t, 40, 40, 3); }); },
       [](DeleteDraftDialog& d) { testing_support::click(d.noButton(), 10, 10); }, false},
      {"Delete key, then a tap outside",
       [](DraftTileWidget& t) {
         t.grab_focus();
         testing_support::pressKey(t, GDK_KEY_Delete);
       },
       clickOutside, false},
      {"Menu key, then Escape",
       [](DraftTileWidget& t) {
         t.grab_focus();
         fromMenu(t, [&] { testing_support::pressKey(t, GDK_KEY_Menu); });
       },
       [](DeleteDraftDialog& d) { testing_support::pressKey(d, GDK_KEY_Escape); }, false},
      {"Delete key, then Enter on Yes",
       [](DraftTileWidget& t) {
         t.grab_focus();
         testing_support::pressKey(t, GDK_KEY_Delete);
       },
       [](DeleteDraftDialog& d) {
         d.yesButton().grab_focus();
         testing_support::pressKey(d, GDK_KEY_Return);
       },
       true},
  };
  DraftImageView& view = openTab();
  auto& navigator = app.root().navigator();
  // What the list held when each snack bar appeared.
  std::vector<std::vector<std::int64_t>> listedAtSnackBar;
  // Taking the list at the moment of the signal shows the order of events. Looking at it after the
  // wait could not tell whether the draft went before or after the message appeared.
  sigc::connection watch =
      app.root().snackBars().signalChanged().connect([&] { listedAtSnackBar.push_back(listed()); });
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A message left from the case before would satisfy the next wait for "Deleted successfully!"
    // and would spoil the check that No shows nothing. The records are cleared after this, as
    // closing a message may add one.
    app.root().snackBars().closeCurrent();
    listedAtSnackBar.clear();
    DraftTileWidget& target = tile(view, 0);
    // Copied now, because after a deletion this tile shows another draft.
    const std::int64_t id = target.draft().id;
    c.ask(target);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(navigator.depth(), 2u) << "asking opened nothing else";
    EXPECT_EQ(dialog()->noButton().get_label(), "No");
    EXPECT_EQ(dialog()->yesButton().get_label(), "Yes");
    // The window's focus: another test's window on the display may hold the keyboard.
    ASSERT_TRUE(runUntil([&] { return app.window().get_focus() == &dialog()->noButton(); }));
    // Laid out, so a click finds its buttons where they are drawn.
    ASSERT_TRUE(runUntil([&] { return dialog()->get_allocated_width() >= 320; }));
    testing_support::waitForFrame(*dialog());

    c.answer(*dialog());
    EXPECT_EQ(dialog(), nullptr) << "the dialog is closed";
    EXPECT_EQ(navigator.depth(), 1u);
    EXPECT_EQ(app.window().get_focus(), &target) << "the focus is back on the tile";
    if (c.deletes) {
      ASSERT_TRUE(runUntil([&] { return snackBar() == "Deleted successfully!"; }));
      ASSERT_FALSE(listedAtSnackBar.empty());
      EXPECT_EQ(std::count(listedAtSnackBar[0].begin(), listedAtSnackBar[0].end(), id), 0)
          << "gone before the message";
      // The store itself must hold as many drafts as the tab lists, so the draft is gone from the
      // database too.
      EXPECT_EQ(finish(DraftImageProvider::db().getDraftSummaries()).size(), listed().size());
      EXPECT_EQ(app.window().get_focus(), &target) << "on the draft that took its place";
      // The tile widget is kept and shows the draft that moved up, so the keyboard user stays at
      // the same place in the grid.
      EXPECT_EQ(target.draft().id, listed().front());
    } else {
      // Gives anything started by mistake the chance to run before the test claims that nothing
      // happened.
      testing_support::drainPending();
      EXPECT_EQ(listed().front(), id);
      EXPECT_EQ(snackBar(), "");
    }
  }
  // The handler writes into a local vector, so it has to be gone before the test's locals are.
  watch.disconnect();
  EXPECT_EQ(listed().size(), 2u);
}

TEST_F(DraftTabTest, YesAndNoCloseTheDialogItselfWhileASnackBarShows) {
  for (std::int64_t id = 1; id <= 3; ++id) save(id, kBlue);
  DraftImageView& view = openTab();
  auto& snackBars = app.root().snackBars();
  // The dialog is used on the very next line, so this call has to open it before it returns.
  controller()->deleteDraftImage(3);
  dialog()->yesButton().clicked();
  ASSERT_TRUE(runUntil([&] { return snackBar() == "Deleted successfully!"; }));

  // Asked while the first message is still up: Yes has to close the dialog and not the message.
  controller()->deleteDraftImage(2);
  dialog()->yesButton().clicked();
  // Checked without running the main loop, so closing must not wait for the deletion to finish.
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_TRUE(runUntil([&] { return listed() == std::vector<std::int64_t>{1}; }));
  ASSERT_TRUE(runUntil([&] { return snackBars.isShowingOrWaiting() && snackBar() != ""; }));
  EXPECT_EQ(snackBar(), "Deleted successfully!") << "the first message stays";
  // Both messages read the same, so seeing the text does not tell them apart. That it is still
  // there after one has been closed shows that a second was waiting.
  snackBars.closeCurrent();
  EXPECT_EQ(snackBar(), "Deleted successfully!") << "the second one follows it";

  controller()->deleteDraftImage(1);
  dialog()->noButton().clicked();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(snackBar(), "Deleted successfully!") << "No leaves the message alone";
  EXPECT_EQ(listed(), std::vector<std::int64_t>{1});
  EXPECT_EQ(view.grid().count(), 1u);
}

TEST_F(DraftTabTest, AFailedDeletionClosesTheDialogAndSaysSo) {
  save(1, kBlue);
  {
    SQLite::Database file(DraftImageProvider::databasePath(), SQLite::OPEN_READWRITE);
    // Makes SQLite refuse each deletion from the table with the text "kept", which the log line
    // below has to pass on. The block closes this connection before the app uses the database
    // again.
    file.exec(
        "CREATE TRIGGER keep BEFORE DELETE ON draft_images BEGIN SELECT RAISE(ABORT, 'kept'); "
        "END");
  }
  std::vector<std::string> lines;
  devlog::ScopedSink sink(
      [&](const devlog::Record& record) { lines.push_back(devlog::format(record)); });
  DraftImageView& view = openTab();
  tile(view, 0).grab_focus();
  testing_support::pressKey(tile(view, 0), GDK_KEY_Delete);
  ASSERT_NE(dialog(), nullptr);
  dialog()->yesButton().clicked();
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_TRUE(
      runUntil([&] { return snackBar() == "The draft could not be deleted. Please try again!"; }));
  // A draft that could not be deleted has to stay in the list.
  EXPECT_EQ(listed(), std::vector<std::int64_t>{1});
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("Error: DraftImageController: deleteDraftImage - error: "))
      << lines.back();
  EXPECT_NE(lines.back().find("kept"), std::string::npos) << lines.back();
}

TEST_F(DraftTabTest, ADraftOpensByKeyboardAndASaveThereUpdatesItAndTheTab) {
  save(1, kRed);
  save(2, kGreen);
  DraftImageView& view = openTab();
  ASSERT_TRUE(runUntil([&] { return picturesSettled(view); }));
  // Tile 0 shows draft 2 here. Its picture is held on to for a comparison after draft 1 has been
  // saved and has moved in front of it.
  const auto other = tile(view, 0).picture().picture();

  // Tab goes through the tiles in the grid's order; Enter opens the focused one.
  tile(view, 0).grab_focus();
  testing_support::pressKey(tile(view, 0), GDK_KEY_Tab);
  ASSERT_EQ(app.window().get_focus(), &tile(view, 1));
  testing_support::pressKey(tile(view, 1), GDK_KEY_Return);
  auto& navigator = app.root().navigator();
  ASSERT_TRUE(runUntil([&] { return navigator.currentPath() == "paint"; }));
  EXPECT_EQ(navigator.depth(), 2u) << "over the home screen";
  auto& paint = dynamic_cast<PaintWidget&>(*navigator.currentWidget());
  EXPECT_EQ(paint.id(), 1);
  ASSERT_TRUE(runUntil(
      [&] { return paint.canvas().get_mapped() && paint.canvas().get_allocated_width() > 100; }));
  ASSERT_TRUE(paint.canvas().picture());
  EXPECT_EQ(paint.canvas().picture()->get_width(), 1280) << "the whole drawing, not the tile's";
  // The mask drops the top eight bits, so only the colour is compared. Pixel (640, 360) is the
  // middle of the 1280x720 drawing.
  EXPECT_EQ(testing_support::pixelAt(paint.canvas().picture(), 640, 360) & 0xFFFFFF, kRed);

  // A stroke gives the drawing an unsaved change, and leaving then brings up the prompt with its
  // save button.
  testing_support::drag(paint.canvas(), {{20, 20}, {80, 80}});
  testing_support::pressKey(paint, GDK_KEY_Escape);
  auto* prompt = dynamic_cast<LeavePrompt*>(navigator.currentWidget());
  ASSERT_NE(prompt, nullptr);
  prompt->saveButton().clicked();
  ASSERT_TRUE(
      runUntil([&] { return navigator.currentPath() == "/home" && navigator.depth() == 1; }));

  // Read from the store and not from the tab, so the saved result is checked separately from the
  // refresh of the list.
  const std::vector<DraftSummary> stored = finish(DraftImageProvider::db().getDraftSummaries());
  ASSERT_EQ(stored.size(), 2u) << "the same draft, not a new one";
  EXPECT_EQ(stored[0].id, 1);
  EXPECT_FALSE(stored[0].updateTime->empty());
  ASSERT_TRUE(runUntil([&] { return listed() == std::vector<std::int64_t>{1, 2}; }));
  // Comparing the whole summary includes its update time, so the tile as it was before the save
  // cannot pass. The picture has to be loaded as well before it is measured.
  ASSERT_TRUE(runUntil([&] {
    return tile(view, 0).draft() == stored[0] && tile(view, 0).picture().state() == Picture::Shown;
  }));
  // The saved drawing has the drawing area's shape (4:3), not the old picture's (16:9).
  const auto after = tile(view, 0).picture().picture();
  // 4:3 is about 1.33 and 16:9 about 1.78, so a tolerance of 0.05 keeps them well apart.
  EXPECT_NEAR(double(after->get_width()) / after->get_height(), 4.0 / 3.0, 0.05);
  // Compares the pointers: the tile must hold the very same picture object, now at index 1, and
  // not a newly loaded copy.
  EXPECT_EQ(tile(view, 1).picture().picture(), other) << "the other draft's picture is kept";
}

TEST_F(DraftTabTest, ReloadsKeepTheGridOnScreenAndBringWhatChanged) {
  struct Reload {
    const char* name;
    std::function<void(DraftImageView&)> start;
  };
  const Reload reloads[] = {
      {"the window is focused again",
       [this](DraftImageView&) {
         // The focus has to be lost before it can be regained; a window that already has it would
         // not resume.
         takeKeyboardFocus(app.window());
         testing_support::giveKeyboardFocus(app.window());
       }},
      {"F5", [](DraftImageView& v) { testing_support::pressKey(v, GDK_KEY_F5); }},
      {"Ctrl+R",
       [](DraftImageView& v) { testing_support::pressKey(v, GDK_KEY_r, GDK_CONTROL_MASK); }},
      {"a touchpad pull at the top",
       [](DraftImageView& v) {
         for (int i = 0; i < 4; ++i)
           testing_support::scroll(v.grid(), 0, -1, false, GDK_SOURCE_TOUCHPAD);
         testing_support::scroll(v.grid(), 0, 0, true, GDK_SOURCE_TOUCHPAD);
       }},
  };
  save(1, kRed);
  DraftImageView& view = openTab();

  // Losing the focus reloads nothing. Tests share the display, so the window may really be
  // focused meanwhile; the check holds while it stays inactive.
  auto& host = platform::EngineBinding::host();
  auto flushStore = [] {
    // The store answers in order: a load started before has landed after this.
    finish(DraftImageProvider::db().getDraftSummaries());
    testing_support::drainPending();
  };
  // Lets loads started by opening the tab finish first, so that none of them can pick up the row
  // written below.
  flushStore();
  bool resumed = false;
  sigc::connection resumes = host.signalLifecycle().connect([&](ui_engine::LifecycleState state) {
    // Remembers a resume even if the window has become inactive again by the time of the check.
    resumed |= state == ui_engine::LifecycleState::Resumed;
  });
  // The row is there before the focus is lost, so a reload caused by the loss would bring it into
  // the list.
  writeBehindTheAppsBack(10, ImageHelper::getImageText(solid(kGreen, 64, 36)));
  takeKeyboardFocus(app.window());
  ASSERT_EQ(host.lifecycleState(), ui_engine::LifecycleState::Inactive);
  flushStore();
  resumes.disconnect();
  if (!resumed)
    EXPECT_EQ(listed(), std::vector<std::int64_t>{1}) << "an inactive window reloads nothing";

  bool flashed = false;
  // The signal also catches a grid that is hidden and shown again between two checks, which
  // looking at it now and then would miss.
  sigc::connection watch = view.grid().signal_unmap().connect([&] { flashed = true; });
  std::int64_t id = 10;
  for (const Reload& reload : reloads) {
    SCOPED_TRACE(reload.name);
    // Each reload gets a new row, 11 to 14, which becomes the newest. Seeing its id in front
    // proves that this reload ran and not an earlier one.
    writeBehindTheAppsBack(++id, ImageHelper::getImageText(solid(kGreen, 64, 36)));
    reload.start(view);
    ASSERT_TRUE(runUntil([&] { return !listed().empty() && listed().front() == id; }));
    ASSERT_TRUE(runUntil([&] { return picturesSettled(view); }));
    EXPECT_EQ(tile(view, 0).picture().state(), Picture::Shown);
  }
  // Disconnected before the window is taken down at the end, which unmaps the grid as well and
  // would call a handler whose flag no longer exists.
  watch.disconnect();
  EXPECT_FALSE(flashed) << "the grid stayed on screen";
  EXPECT_FALSE(view.showsPlaceholder());
}

}  // namespace
