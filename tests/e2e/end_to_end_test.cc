// The real bundle against the real catalogue server, driven as a user would: xdotool moves
// the pointer and clicks; screenshots of the display show what happened.
#include "main_loop.h"
#include "process.h"
#include "temp_home.h"

#include <gdkmm/pixbuf.h>
#include <gdkmm/screen.h>
#include <gdkmm/window.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <optional>
#include <set>

namespace {

using testing_support::commandOutput;
using testing_support::Process;
using testing_support::runUntil;

struct Colour {
  int r, g, b;
  bool operator==(const Colour&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Colour& c) {
  return out << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// What the display shows now.
class Screenshot {
 public:
  Screenshot() {
    auto root = Gdk::Screen::get_default()->get_root_window();
    picture_ = Gdk::Pixbuf::create(root, 0, 0, root->get_width(), root->get_height());
  }
  Colour at(int x, int y) const {
    const guint8* p =
        picture_->get_pixels() + y * picture_->get_rowstride() + x * picture_->get_n_channels();
    return {p[0], p[1], p[2]};
  }
  // How many distinct colours a rectangle holds, in steps of 4 pixels.
  std::size_t colours(int x, int y, int width, int height) const {
    std::set<int> seen;
    for (int j = y; j < y + height; j += 4) {
      for (int i = x; i < x + width; i += 4) {
        const Colour c = at(i, j);
        seen.insert((c.r << 16) | (c.g << 8) | c.b);
      }
    }
    return seen.size();
  }

 private:
  Glib::RefPtr<Gdk::Pixbuf> picture_;
};

bool isBlack(const Colour& c) {
  return c.r < 60 && c.g < 60 && c.b < 60;
}
bool isBrush(const Colour& c) {
  return std::abs(c.r - 0x02) < 24 && std::abs(c.g - 0x84) < 24 && std::abs(c.b - 0xC7) < 24;
}

// A port on 127.0.0.1 that nothing listens on now.
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

void xdotool(std::vector<std::string> words) {
  words.insert(words.begin(), "xdotool");
  commandOutput(words);
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalogue_ = testing_support::makeTemporaryDirectory("e2e-catalogue");
    Process builder(
        {CATALOGUE_BUILDER, "--source", E2E_FIXTURES, "--out", catalogue_, "--min-per-book", "2"});
    ASSERT_TRUE(builder.waitForExit(std::chrono::seconds(60)));
    ASSERT_EQ(builder.exitStatus(), 0) << builder.errorOutput();
  }

  std::string catalogue_;
};

TEST_F(EndToEndTest, ATileOpensThePaintScreenAndADragPaintsBeneathTheLines) {
  // The bundle is pointed at this catalogue through the environment, on a port of its own.
  const std::string port = std::to_string(freePort());
  Process server({CATALOGUE_SERVER, "--catalogue", catalogue_, "--port", port});
  ASSERT_FALSE(server.waitForExit(std::chrono::milliseconds(500)))
      << "the catalogue server stopped: " << server.errorOutput();
  const std::string home = testing_support::makeTemporaryDirectory("e2e-home");
  Process app({std::string(BUNDLE_DIR) + "/crayonia"},
              {{"HOME", home},
               {"XDG_DATA_HOME", home + "/data"},
               {"XDG_CACHE_HOME", home + "/cache"},
               {"XDG_CONFIG_HOME", home + "/config"},
               {"LANG", "en_US.UTF-8"},
               {"CRAYONIA_SERVER_ROOT", "http://127.0.0.1:" + port + "/"}});

  // The Newest tab fills with tiles: its first tile (320 x 400 under the title bar and the
  // tabs) shows a coloured preview.
  ASSERT_TRUE(runUntil([] { return Screenshot().colours(40, 140, 240, 300) > 12; },
                       std::chrono::seconds(30)))
      << app.errorOutput();

  xdotool({"mousemove", "160", "320", "click", "1"});
  // The paint screen: its light-grey body, and the line art in the drawing area.
  std::optional<std::pair<int, int>> line;
  ASSERT_TRUE(runUntil(
      [&] {
        Screenshot shot;
        if (!(shot.at(8, 300) == Colour{0xEE, 0xEE, 0xEE})) return false;
        // A black line in the middle row of the drawing area, with white before it.
        for (int x = 200; x < 1100; ++x) {
          // A line of a few pixels, which a stroke across it cannot hide.
          if (isBlack(shot.at(x, 300)) && isBlack(shot.at(x + 1, 300)) &&
              isBlack(shot.at(x + 2, 300)) && shot.at(x - 12, 300) == Colour{255, 255, 255}) {
            line = {x, 300};
            return true;
          }
        }
        return false;
      },
      std::chrono::seconds(30)))
      << app.errorOutput();

  // A drag across the line paints with the brush beneath it.
  const int x = line->first;
  const int y = line->second;
  xdotool({"mousemove", std::to_string(x - 40), std::to_string(y), "mousedown", "1"});
  for (int step = -30; step <= 40; step += 10) {
    xdotool({"mousemove", std::to_string(x + step), std::to_string(y)});
  }
  xdotool({"mouseup", "1"});
  ASSERT_TRUE(
      runUntil([&] { return isBrush(Screenshot().at(x - 20, y)); }, std::chrono::seconds(10)))
      << Screenshot().at(x - 20, y);
  EXPECT_TRUE(isBlack(Screenshot().at(x + 1, y))) << "the line stays on top";

  app.kill();
  server.signal(SIGTERM);
  EXPECT_TRUE(server.waitForExit());
}

}  // namespace
