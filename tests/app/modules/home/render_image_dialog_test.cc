// The paint screen's render: the dialog that shows the finished picture, saves it into a real
// Pictures folder under the test's home, opens that folder, and prints.
#include "app/modules/home/views/widgets/render_image_dialog.h"
#include "app/modules/widgets/paint_widget.h"
#include "finish.h"
#include "log/developer_log.h"
#include "main_loop.h"
#include "modules/widgets/paint_screen_fixture.h"
#include "pictures.h"
#include "stalled_listener.h"
#include "temp_home.h"
#include "widgets.h"

#include <gdk/gdkkeysyms.h>
#include <gdkmm/pixbufloader.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <gtkmm/revealer.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

namespace fs = std::filesystem;
using crayonia::PaintWidget;
using crayonia::RenderImageDialog;
using testing_support::runUntil;

constexpr unsigned kBrush = 0xFF0284C7;  // the paint screen's first colour
constexpr unsigned kWhite = 0xFFFFFFFF;
constexpr unsigned kBlack = 0xFF000000;

Glib::RefPtr<Gdk::Pixbuf> decode(const std::vector<std::uint8_t>& png) {
  auto loader = Gdk::PixbufLoader::create();
  loader->write(png.data(), png.size());
  loader->close();
  return loader->get_pixbuf();
}

// 0xAARRGGBB of the pixel of `picture` at (x, y) in logical pixels.
unsigned pixel(const Glib::RefPtr<Gdk::Pixbuf>& picture, int scale, int x, int y) {
  const guint8* p = picture->get_pixels() + y * scale * picture->get_rowstride() +
                    x * scale * picture->get_n_channels();
  return unsigned(p[3]) << 24 | unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
}

std::vector<std::uint8_t> contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The desktop's Pictures folder is `folder`, as user-dirs.dirs says it.
void configurePictures(const std::string& folder) {
  const fs::path config = fs::path(g_get_user_config_dir()) / "user-dirs.dirs";
  if (folder.empty()) {
    fs::remove(config);
  } else {
    std::ofstream(config) << "XDG_PICTURES_DIR=\"" << folder << "\"\n";
  }
  g_reload_user_special_dirs_cache();
}

class RenderImageDialogTest : public testing_support::PaintScreenTest {
 protected:
  RenderImageDialogTest() = default;
  explicit RenderImageDialogTest(testing_support::AppHarness::Options options)
      : PaintScreenTest(std::move(options)) {}

  void SetUp() override {
    PaintScreenTest::SetUp();
    pictures = testing_support::makeTemporaryDirectory("Pictures");
    configurePictures(pictures);
  }
  void TearDown() override { configurePictures({}); }

  PaintWidget& openLineArt() {
    return open({.address = server.root() + "lines/7.png", .image = {}});
  }

  RenderImageDialog* dialog() {
    auto& navigator = app.root().navigator();
    return navigator.topIsDialog() ? dynamic_cast<RenderImageDialog*>(navigator.currentWidget())
                                   : nullptr;
  }

  // Presses the render action: the dialog opens at once.
  RenderImageDialog& pressRender(PaintWidget& paint) {
    dynamic_cast<Gtk::Button&>(*testing_support::findByName(paint, "render-button")).clicked();
    RenderImageDialog* shown = dialog();
    if (!shown) throw std::runtime_error("no dialog");
    return *shown;
  }

  // Presses the render action and waits for the render.
  RenderImageDialog& render(PaintWidget& paint) {
    RenderImageDialog& shown = pressRender(paint);
    EXPECT_TRUE(runUntil([&] { return shown.body() != RenderImageDialog::Body::Pending; }));
    return shown;
  }

  // Closes every snack bar shown or waiting (the app may report its network on start).
  void clearSnackBars() {
    while (app.root().snackBars().closeCurrent()) {
    }
  }

  fs::path album() const { return fs::path(pictures) / "Crayonia"; }

  std::string pictures;
};

// The render is the whole painting region made from the drawing at the screen's scale: the
// white drawing area with the strokes beneath the lines, nothing around it, and nothing of the
// grey ground or the stroke-width panel that lie over it on screen.
TEST_F(RenderImageDialogTest, AnUntouchedOrPaintedDrawingRendersItsWholePaintingRegion) {
  PaintWidget& paint = openLineArt();
  auto& canvas = paint.canvas();
  Gtk::Widget& body = *testing_support::findByName(paint, "paint-body");
  Gtk::Widget& panel = *testing_support::findByName(paint, "stroke-width-panel");
  const int scale = paint.get_scale_factor();
  if (const char* forced = g_getenv("GDK_SCALE")) {
    EXPECT_EQ(scale, std::atoi(forced)) << "rendered at the display's scale";
  }
  int areaX = 0;
  int areaY = 0;
  ASSERT_TRUE(canvas.translate_coordinates(body, 0, 0, areaX, areaY));
  const int areaWidth = canvas.get_allocated_width();
  const int areaHeight = canvas.get_allocated_height();
  ASSERT_GT(areaX, 10) << "grey ground beside the drawing area";
  ASSERT_TRUE(panel.get_visible());

  for (const bool painted : {false, true}) {
    SCOPED_TRACE(painted ? "painted" : "untouched");
    if (painted) testing_support::drag(canvas, {{200, 60}, {200, 62}});
    RenderImageDialog& shown = pressRender(paint);
    EXPECT_EQ(shown.body(), RenderImageDialog::Body::Pending) << "open before the render ends";
    auto& spinner = *testing_support::findByName(shown, "render-pending");
    EXPECT_TRUE(spinner.is_visible());
    EXPECT_FALSE(shown.downloadButton().is_visible());
    ASSERT_TRUE(runUntil([&] { return shown.body() == RenderImageDialog::Body::Picture; }));
    EXPECT_FALSE(spinner.is_visible());
    auto picture = decode(shown.renderedPng());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_width(), body.get_allocated_width() * scale);
    EXPECT_EQ(picture->get_height(), body.get_allocated_height() * scale);
    EXPECT_EQ(pixel(picture, scale, areaX / 2, areaY + areaHeight / 2) >> 24, 0u)
        << "nothing beside the drawing area";
    EXPECT_EQ(pixel(picture, scale, areaX + 5, areaY + 5), kWhite);
    // The line art's middle, wherever the view has put the line art.
    const widgets::CanvasPoint origin = canvas.toCanvas(0, 0);
    const double perPixel = canvas.toCanvas(1, 0).x - origin.x;
    EXPECT_EQ(pixel(picture, scale, areaX + int((150 - origin.x) / perPixel),
                    areaY + int((150 - origin.y) / perPixel)),
              kBlack)
        << "the line art";
    EXPECT_EQ(pixel(picture, scale, areaX + 200, areaY + 61), painted ? kBrush : kWhite);
    // Where the panel lies on screen, the render shows only the white drawing area or
    // nothing.
    int panelX = 0;
    int panelY = 0;
    ASSERT_TRUE(panel.translate_coordinates(body, 0, 0, panelX, panelY));
    for (int y = panelY; y < panelY + panel.get_allocated_height(); y += 2) {
      for (int x = panelX; x < panelX + panel.get_allocated_width(); x += 2) {
        const bool inArea =
            x >= areaX && x < areaX + areaWidth && y >= areaY && y < areaY + areaHeight;
        ASSERT_EQ(pixel(picture, scale, x, y), inArea ? kWhite : 0u) << "at " << x << "," << y;
      }
    }

    // Shown whole and sharp: the surface is at the screen's scale, never enlarged.
    auto& view = shown.picture();
    ASSERT_TRUE(runUntil([&] { return view.get_allocated_width() > 100; }));
    ASSERT_TRUE(view.picture());
    double deviceX = 0;
    double deviceY = 0;
    cairo_surface_get_device_scale(view.picture()->cobj(), &deviceX, &deviceY);
    EXPECT_EQ(deviceX, scale);
    EXPECT_LE(view.fit(), 1.0);
    const auto area = view.shownArea();
    EXPECT_NEAR(area.width / area.height,
                double(body.get_allocated_width()) / body.get_allocated_height(), 0.01);
    EXPECT_TRUE(shown.closeButton().get_visible());
    EXPECT_TRUE(shown.downloadButton().get_visible());
    clearSnackBars();  // Escape would close one first
    testing_support::pressKey(shown, GDK_KEY_Escape);
    EXPECT_EQ(dialog(), nullptr) << "Escape closes it";
  }
  EXPECT_EQ(app.root().navigator().currentPath(), "paint");
  EXPECT_EQ(paint.controller().items().size(), 1u) << "the drawing is as it was";
}

// However far the view is zoomed, the render holds the whole drawing.
TEST_F(RenderImageDialogTest, AZoomedViewRendersTheWholeDrawing) {
  PaintWidget& paint = openLineArt();
  auto& canvas = paint.canvas();
  const int width = canvas.get_allocated_width();
  const int height = canvas.get_allocated_height();
  paint.setFreeStyleStrokeWidth(20);
  testing_support::drag(canvas, {{30, 30}});
  testing_support::drag(canvas, {{width - 30.0, height - 30.0}});
  // The line art's middle in the unzoomed view.
  const widgets::CanvasPoint origin = canvas.toCanvas(0, 0);
  const double perPixel = canvas.toCanvas(1, 0).x - origin.x;
  const int middleX = int((150 - origin.x) / perPixel);
  const int middleY = int((150 - origin.y) / perPixel);
  canvas.setZoom(5.0, 0, 0);
  RenderImageDialog& shown = render(paint);
  auto picture = decode(shown.renderedPng());
  ASSERT_TRUE(picture);
  Gtk::Widget& body = *testing_support::findByName(paint, "paint-body");
  int x = 0;
  int y = 0;
  canvas.translate_coordinates(body, 0, 0, x, y);
  const int scale = paint.get_scale_factor();
  EXPECT_EQ(pixel(picture, scale, x + 30, y + 30), kBrush) << "the dot in view";
  EXPECT_EQ(pixel(picture, scale, x + width - 30, y + height - 30), kBrush)
      << "the dot out of view";
  EXPECT_EQ(pixel(picture, scale, x + middleX, y + middleY), kBlack) << "unzoomed";
  EXPECT_EQ(canvas.zoom(), 5.0) << "the view stays as it was";
}

// Before the background has loaded there is no drawing area, so nothing to render.
TEST_F(RenderImageDialogTest, BeforeTheBackgroundHasLoadedThereAreNoImages) {
  testing_support::StalledListener stalled;
  crayonia::AppConfig::ScopedBackgroundUrl never{stalled.root() + "background.png"};
  app.root().navigator().replace(
      [this] {
        return std::make_unique<PaintWidget>(
            crayonia::PaintPicture{.address = server.root() + "lines/7.png", .image = {}}, 7);
      },
      "paint");
  auto& paint = dynamic_cast<PaintWidget&>(*app.root().navigator().currentWidget());
  ASSERT_TRUE(runUntil([&] { return bool(paint.canvas().picture()); }));
  ASSERT_FALSE(paint.backgroundImage());

  RenderImageDialog& shown = render(paint);
  EXPECT_EQ(shown.body(), RenderImageDialog::Body::NotFound);
  auto& text = dynamic_cast<Gtk::Label&>(*testing_support::findByName(shown, "render-not-found"));
  EXPECT_TRUE(text.get_visible());
  EXPECT_EQ(text.get_text(), "No images found!");
  EXPECT_FALSE(shown.downloadButton().is_visible()) << "nothing to save";
  EXPECT_TRUE(shown.renderedPng().empty());
}

// A download writes the render's bytes as they are into Crayonia/ of the Pictures folder, under
// a name of the time; two quick presses make two files.
TEST_F(RenderImageDialogTest, DownloadsGoIntoThePicturesFolderUnderNewNames) {
  RenderImageDialog& shown = render(openLineArt());
  ASSERT_EQ(shown.body(), RenderImageDialog::Body::Picture);
  const gint64 before = g_get_real_time();
  clearSnackBars();
  shown.downloadButton().clicked();
  EXPECT_TRUE(shown.isDownloading().get()) << "the spinner shows while it saves";
  ASSERT_TRUE(runUntil([&] { return !shown.isDownloading().get(); }));
  EXPECT_EQ(snackBar(), "Save image successfully!");
  auto& bar = dynamic_cast<Gtk::Revealer&>(app.widget("snack-bar"));
  ASSERT_TRUE(runUntil([&] { return bar.get_child_revealed(); }));
  for (const char* control : {"render-download", "render-print"}) {
    EXPECT_FALSE(testing_support::overlap(bar, *testing_support::findByName(shown, control)))
        << control << " stays in reach";
  }
  std::vector<fs::path> files = filesIn(album());
  ASSERT_EQ(files.size(), 1u);
  std::smatch digits;
  const std::string name = files[0].filename();
  ASSERT_TRUE(std::regex_match(name, digits, std::regex(R"(IMG_(\d+)\.png)"))) << name;
  const gint64 stamp = std::stoll(digits[1]);
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, g_get_real_time());
  EXPECT_EQ(contentOf(files[0]), shown.renderedPng()) << "the bytes as rendered";
  EXPECT_TRUE(shown.downloadButton().is_sensitive());

  shown.downloadButton().clicked();
  shown.downloadButton().clicked();
  ASSERT_TRUE(runUntil([&] { return filesIn(album()).size() == 3; }));
  ASSERT_TRUE(runUntil([&] { return !shown.isDownloading().get(); }));
  files = filesIn(album());
  EXPECT_NE(files[1], files[2]);
  for (const fs::path& file : files) EXPECT_EQ(contentOf(file), shown.renderedPng());
  EXPECT_EQ(dialog(), &shown) << "the dialog stays open";
}

// A folder that cannot be written ends in the error snack bar with nothing saved, and the
// button ready again. The tests run as root, whom a read-only folder does not stop: a file
// where a folder must be does.
TEST_F(RenderImageDialogTest, ADownloadThatCannotBeSavedSaysSo) {
  struct Case {
    const char* name;
    std::function<void()> block;
  };
  const std::vector<Case> cases = {
      {"a file where the album folder goes", [this] { std::ofstream(album()) << "not a folder"; }},
      {"a file where the Pictures folder goes",
       [this] {
         fs::remove_all(pictures);
         std::ofstream(pictures) << "not a folder";
       }},
  };
  PaintWidget& paint = openLineArt();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pictures = testing_support::makeTemporaryDirectory("Pictures");
    configurePictures(pictures);
    c.block();
    RenderImageDialog& shown = render(paint);
    std::vector<std::string> logged;
    devlog::ScopedSink sink(
        [&](const devlog::Record& record) { logged.push_back(devlog::format(record)); });
    clearSnackBars();
    shown.downloadButton().clicked();
    ASSERT_TRUE(runUntil([&] { return !shown.isDownloading().get(); }));
    EXPECT_EQ(snackBar(), "Save image failed! Please try again");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("Error: RenderImageDialog: saveImage - error: ", 0), 0u) << logged[0];
    EXPECT_TRUE(filesIn(album()).empty()) << "nothing saved";
    EXPECT_TRUE(shown.downloadButton().is_sensitive());
    app.root().navigator().pop();
  }
}

// A native half of the URL opener that answers every address with `result`, and keeps them.
struct StubOpener {
  bool result = true;
  std::vector<std::string> addresses;

  std::function<void(UiEnginePluginRegistry*)> registration() {
    return [this](UiEnginePluginRegistry* registry) {
      UiEnginePluginRegistrar* registrar =
          ui_engine_plugin_registry_get_registrar(registry, "UrlLauncherPlugin");
      ui_engine_messenger_set_handler(
          ui_engine_plugin_registrar_get_messenger(registrar), "crayonia/url_launcher",
          [](UiEngineMessage* message, gpointer data) {
            auto* self = static_cast<StubOpener*>(data);
            const gchar* address = nullptr;
            g_variant_get(ui_engine_message_get_arguments(message), "(&s)", &address);
            self->addresses.emplace_back(address);
            ui_engine_message_reply(message, g_variant_new_boolean(self->result));
          },
          this, nullptr);
      g_object_unref(registrar);
    };
  }
};

struct WithStubOpener {
  StubOpener opener;
};

// The app with the stub opener in place of the desktop's.
class OpenFolderTest : private WithStubOpener, public RenderImageDialogTest {
 protected:
  OpenFolderTest() : RenderImageDialogTest({.registerPlugins = opener.registration()}) {}
  using WithStubOpener::opener;
};

// The success snack bar offers to open the folder the picture went to.
TEST_F(OpenFolderTest, TheSavedPicturesFolderOpensFromTheSnackBar) {
  RenderImageDialog& shown = render(openLineArt());
  clearSnackBars();
  shown.downloadButton().clicked();
  ASSERT_TRUE(runUntil([&] { return snackBar() == "Save image successfully!"; }));
  auto& action = dynamic_cast<Gtk::Button&>(app.widget("snack-bar-action"));
  ASSERT_TRUE(runUntil([&] { return action.is_visible() && action.get_allocated_width() > 1; }));
  EXPECT_EQ(action.get_label(), "Open folder");
  EXPECT_EQ(action.get_accessible()->get_name(), "Open folder");
  // The keyboard reaches it from the dialog.
  shown.downloadButton().grab_focus();
  for (int i = 0; i < 6 && !action.has_focus(); ++i) {
    testing_support::pressKey(shown, GDK_KEY_Tab);
  }
  EXPECT_TRUE(action.has_focus());
  testing_support::click(action, action.get_allocated_width() / 2.0,
                         action.get_allocated_height() / 2.0);
  ASSERT_TRUE(runUntil([&] { return opener.addresses.size() == 1; }));
  g_autofree gchar* uri = g_filename_to_uri(album().c_str(), nullptr, nullptr);
  EXPECT_EQ(opener.addresses[0], uri);
  EXPECT_EQ(snackBar(), "") << "the bar closes";

  // A folder that does not open says so.
  opener.result = false;
  shown.downloadButton().clicked();
  ASSERT_TRUE(runUntil([&] { return snackBar() == "Save image successfully!"; }));
  ASSERT_TRUE(app.root().snackBars().runCurrentAction());
  ASSERT_TRUE(runUntil([&] { return opener.addresses.size() == 2; }));
  EXPECT_TRUE(runUntil([&] { return snackBar() == "The folder could not be opened"; }));
}

// The close button closes the dialog, even while a snack bar shows: the bar and its button
// stay. Escape, as everywhere, closes the bar first; a click outside closes the dialog.
TEST_F(RenderImageDialogTest, TheDialogClosesByItsButtonEscapeOrAClickOutside) {
  PaintWidget& paint = openLineArt();
  RenderImageDialog& first = render(paint);
  clearSnackBars();
  first.downloadButton().clicked();
  ASSERT_TRUE(runUntil([&] { return snackBar() == "Save image successfully!"; }));
  first.closeButton().clicked();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(snackBar(), "Save image successfully!");

  RenderImageDialog& second = render(paint);
  ASSERT_EQ(snackBar(), "Save image successfully!");
  testing_support::pressKey(second, GDK_KEY_Escape);
  EXPECT_EQ(snackBar(), "");
  EXPECT_EQ(dialog(), &second);
  testing_support::pressKey(second, GDK_KEY_Escape);
  EXPECT_EQ(dialog(), nullptr);

  Gtk::Widget& barrier = *render(paint).get_parent();
  testing_support::click(barrier, 3, 3);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(app.root().navigator().currentPath(), "paint");
}

// The wheel zooms the picture up to ten times around the pointer; a drag pans it, within it.
TEST_F(RenderImageDialogTest, ThePictureZoomsAndPans) {
  RenderImageDialog& shown = render(openLineArt());
  auto& view = shown.picture();
  ASSERT_TRUE(runUntil([&] { return view.get_allocated_width() > 100; }));
  const auto unzoomed = view.shownArea();
  for (int i = 0; i < 30; ++i) testing_support::scroll(view, 0, -1);
  EXPECT_DOUBLE_EQ(view.zoom(), widgets::ZoomablePicture::kMaxZoom);
  const auto zoomed = view.shownArea();
  EXPECT_NEAR(zoomed.width, unzoomed.width * 10, 0.5);
  const double middleX = view.get_allocated_width() / 2.0;
  testing_support::drag(view, {{middleX, 50}, {middleX + 40, 60}});
  const auto panned = view.shownArea();
  EXPECT_NEAR(panned.x - zoomed.x, 40, 0.5);
  EXPECT_NEAR(panned.y - zoomed.y, 10, 0.5);
  testing_support::drag(view, {{10, 10}, {5000, 5000}});
  EXPECT_LE(view.shownArea().x, unzoomed.x) << "it never leaves its place uncovered";
  for (int i = 0; i < 30; ++i) testing_support::scroll(view, 0, 1);
  EXPECT_DOUBLE_EQ(view.zoom(), 1.0);
  EXPECT_NEAR(view.shownArea().x, unzoomed.x, 0.5);
}

// The dialog prints the finished drawing area; the paint screen prints the blank line art.
// Both go to a PDF file here, and the page is looked at.
TEST_F(RenderImageDialogTest, PrintsTheFinishedPictureOrTheBlankLineArt) {
  PaintWidget& paint = openLineArt();
  auto& canvas = paint.canvas();
  paint.setFreeStyleStrokeWidth(20);
  // Dots at two opposite corners mark the drawing area's extent on the page.
  testing_support::drag(canvas, {{5, 5}});
  testing_support::drag(
      canvas, {{canvas.get_allocated_width() - 5.0, canvas.get_allocated_height() - 5.0}});
  const double areaShape = double(canvas.get_allocated_width()) / canvas.get_allocated_height();
  RenderImageDialog& shown = render(paint);
  auto* window = dynamic_cast<Gtk::Window*>(shown.get_toplevel());
  ASSERT_NE(window, nullptr);

  auto printed = [&](printing::PrintJob job) {
    const std::string pdf = testing_support::makeTemporaryDirectory("print") + "/page.pdf";
    job.exportTo = pdf;
    EXPECT_EQ(testing_support::finish(printing::printPicture(*window, std::move(job))),
              printing::PrintOutcome::Printed);
    return testing_support::pdfPage(pdf);
  };
  const auto blue = [](unsigned p) {
    return ((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) > 100 && (p & 0xFF) > 160;
  };
  const auto dark = [](unsigned p) {
    return ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
  };

  auto finished = printed(shown.printJob());
  ASSERT_TRUE(finished);
  EXPECT_GT(finished->get_width(), finished->get_height()) << "a wide drawing, a wide page";
  const auto dots = testing_support::boxOf(finished, blue);
  ASSERT_GT(dots.width, 0);
  EXPECT_NEAR(double(dots.width) / dots.height, areaShape, 0.03) << "the drawing area, whole";
  EXPECT_NEAR(dots.left, finished->get_width() - dots.left - dots.width, 2) << "centred";
  EXPECT_GT(testing_support::boxOf(finished, dark).width, 0) << "with its lines";

  auto blank = printed(paint.lineArtPrintJob());
  ASSERT_TRUE(blank);
  EXPECT_EQ(testing_support::boxOf(blank, blue).width, 0) << "no colour on the line art";
  const auto lines = testing_support::boxOf(blank, dark);
  ASSERT_GT(lines.width, 0);
  // The 300 x 300 line art has its line across the middle, full width.
  EXPECT_NEAR(lines.left, blank->get_width() - lines.left - lines.width, 2);
  EXPECT_NEAR(lines.top + lines.height / 2.0, blank->get_height() / 2.0, 2);
  EXPECT_GE(lines.left, printing::kMinimumMargin - 1);
  EXPECT_LE(lines.left, printing::kMinimumMargin * 1.5) << "as wide as the margins let it be";

  // The buttons open the toolkit's print dialog; cancelling it prints nothing and says nothing.
  std::vector<std::string> logged;
  devlog::ScopedSink sink(
      [&](const devlog::Record& record) { logged.push_back(devlog::format(record)); });
  clearSnackBars();
  auto printDialog = [] {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (top->get_visible() &&
          G_OBJECT_TYPE_NAME(top->gobj()) == std::string("GtkPrintUnixDialog")) {
        return top;
      }
    }
    return static_cast<Gtk::Window*>(nullptr);
  };
  shown.printButton().clicked();
  ASSERT_TRUE(runUntil([&] { return printDialog() != nullptr; }));
  gtk_dialog_response(GTK_DIALOG(printDialog()->gobj()), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(runUntil([&] { return printDialog() == nullptr; }));
  testing_support::drainPending();
  EXPECT_TRUE(logged.empty());
  EXPECT_EQ(snackBar(), "");
}

}  // namespace
