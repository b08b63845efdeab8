/*
 * Builds the pictures and loads that picture tests work on. Pictures are drawn with Cairo as two
 * coloured halves, turned into PNG bytes and, where another format is wanted, decoded and saved
 * again; one PNG is put together by hand so that its header can claim any size. Loads run as
 * spawned coroutines that write into a shared Loaded, so a test can start several and then turn
 * the main loop until they are done.
 */
#include "picture_fixtures.h"

#include "async/spawn.h"
#include "main_loop.h"
#include "pictures.h"
#include "temp_home.h"

#include <cairomm/context.h>
#include <gdkmm/pixbufloader.h>

namespace picture_testing {
namespace {

// Each 8-bit channel becomes Cairo's 0 to 1, so 0xff0000 gives 1, 0, 0.
void setColour(const Cairo::RefPtr<Cairo::Context>& cr, unsigned rgb) {
  cr->set_source_rgb(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                     (rgb & 0xff) / 255.0);
}

}  // namespace

std::string pngBytes(int width, int height, unsigned left, unsigned right) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  auto cr = Cairo::Context::create(surface);
  setColour(cr, left);
  cr->rectangle(0, 0, width / 2, height);
  cr->fill();
  setColour(cr, right);
  // The right half takes what the integer division left over: a width of 5 splits into 2 and 3,
  // with no gap.
  cr->rectangle(width / 2, 0, width - width / 2, height);
  cr->fill();
  return testing_support::pngOf(surface);
}

std::string reencoded(const std::string& png, const char* format) {
  auto loader = Gdk::PixbufLoader::create("png");
  loader->write(reinterpret_cast<const guint8*>(png.data()), png.size());
  // Closing tells the loader that no more bytes follow, and comes before the pixbuf is taken so
  // that it is complete.
  loader->close();
  gchar* buffer = nullptr;
  gsize size = 0;
  loader->get_pixbuf()->save_to_buffer(buffer, size, format);
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
  auto chunk = [](std::string type, std::string data) {
    const auto length = std::uint32_t(data.size());
    // PNG stores numbers with the highest byte first, so the 13 header bytes give a length of 0,
    // 0, 0, 13.
    std::string bytes{char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    return bytes + type + data + std::string(4, '\0');  // the check sum is not looked at first
  };
  const std::string header{char(width >> 24),
                           char(width >> 16),
                           char(width >> 8),
                           char(width),
                           char(height >> 24),
                           char(height >> 16),
                           char(height >> 8),
                           char(height),
                           8,
                           0,
                           0,
                           0,
                           0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
         chunk("IDAT", std::string("\x78\xda\xed\xc1\x01\x0d", 6)) + chunk("IEND", "");
}

std::shared_ptr<images::PictureLoader> makeLoader(std::size_t fetchesAtOnce, std::string directory,
                                                  std::uintmax_t diskBytes,
                                                  std::size_t memoryBytes) {
  if (directory.empty()) directory = testing_support::makeTemporaryDirectory("pictures");
  return images::PictureLoader::create({.directory = directory,
                                        .diskBytes = diskBytes,
                                        .memoryBytes = memoryBytes,
                                        .fetchesAtOnce = fetchesAtOnce});
}

std::shared_ptr<Loaded> startLoad(std::shared_ptr<images::PictureLoader> loader,
                                  std::string address, images::PictureSize size,
                                  images::Priority priority) {
  auto loaded = std::make_shared<Loaded>();
  // The lambda captures nothing and takes everything as parameters, because parameters are copied
  // into the coroutine's frame while the closure itself is gone after this statement.
  async::spawn([](std::shared_ptr<images::PictureLoader> loader, std::string address,
                  images::PictureSize size, images::Priority priority,
                  std::shared_ptr<Loaded> loaded) -> async::Task<void> {
    try {
      loaded->picture = co_await loader->load(address, size, priority);
    } catch (const images::PictureError& error) {
      loaded->failure = error.what();
      loaded->reason = error.reason();
    }
    // Set last, so that a waiter who sees done also finds the picture or the failure in place.
    loaded->done = true;
  }(loader, std::move(address), size, priority, loaded));
  return loaded;
}

Loaded loadNow(std::shared_ptr<images::PictureLoader> loader, std::string address,
               images::PictureSize size) {
  auto loaded = startLoad(loader, std::move(address), size);
  // Waiting for idle as well as for the result leaves the loader at rest before a test looks at
  // its cache or counts requests.
  testing_support::runUntil([&] { return loaded->done && loader->idle(); });
  return *loaded;
}

}  // namespace picture_testing
