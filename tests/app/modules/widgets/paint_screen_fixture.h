// The paint screen in the whole app, with its background and line art served by a local HTTP
// server.
#pragma once

#include "app/common/app_config.h"
#include "app/modules/widgets/leave_prompt.h"
#include "app/modules/widgets/paint_widget.h"
#include "app_harness.h"
#include "screen.h"
#include "scripted_server.h"

#include <cairomm/context.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace testing_support {

// PNG bytes of a picture `draw` paints on a transparent `width` x `height` surface.
std::string png(int width, int height,
                const std::function<void(const Cairo::RefPtr<Cairo::Context>&)>& draw);
// Line art of 300x300: a black frame line across the middle, transparent elsewhere.
std::string lineArt();
// An empty 50x50 picture to colour over.
Glib::RefPtr<Gdk::Pixbuf> png50();

// Where pixel (x, y) of the line art lies in `view`, in the view's logical pixels: the view
// shows the line art in its middle.
std::pair<int, int> onView(const widgets::CanvasView& view, double x, double y);

// The colour the brush starts with, on screen.
constexpr Pixel kStartColourPixel{0x02, 0x84, 0xC7};

// A 400x300 background (the drawing area is 4:3) and the line art at "lines/7.png".
class PaintScreenTest : public ::testing::Test {
 protected:
  PaintScreenTest() = default;
  explicit PaintScreenTest(AppHarness::Options options) : app(std::move(options)) {}

  void SetUp() override;

  // Opens the paint screen in place of the home screen, as a picture tile does, and waits
  // for its drawing area and its picture.
  crayonia::PaintWidget& open(crayonia::PaintPicture picture, std::int64_t id = 7);
  // The message of the snack bar shown now; empty when none is.
  std::string snackBar();
  // The question shown on leaving with something unsaved, if it is up.
  crayonia::LeavePrompt* prompt();

  ScriptedServer server;
  crayonia::AppConfig::ScopedServerRoot root{server.root()};
  crayonia::AppConfig::ScopedBackgroundUrl background{server.root() + "static/background.png"};
  AppHarness app;
};

// Tests that read the display or drive its pointer. With no window manager, every test's window
// opens at the same place: on a display shared by tests running side by side, another one's
// window may lie over this one. These run on displays of their own (tests/app/CMakeLists.txt)
// and are skipped elsewhere.
class PaintOnScreenTest : public PaintScreenTest {
 protected:
  void SetUp() override;
};

}  // namespace testing_support
