// Saves drafts through the store one after another until it is killed. After each save has
// completed it prints "<id> <mark>" on standard output; the picture and the drawing of mark m
// carry m (see markedPicture and markedDrawing). Usage: draft_store_writer <first mark>
#include "app/providers/draft_image_provider.h"
#include "async/spawn.h"
#include "draft_store_files.h"

#include <glib.h>

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned kDrafts = 8;

async::Task<void> saveUntilKilled(unsigned mark, GMainLoop* loop) {
  using crayonia::DraftImage;
  try {
    for (;; ++mark) {
      const std::int64_t id = mark % kDrafts + 1;
      co_await crayonia::DraftImageProvider::db().insertOrUpdate(
          DraftImage(id, testing_support::markedPicture(mark, 192, 192), std::nullopt,
                     DraftImage::currentTimeText()),
          testing_support::markedDrawing(mark));
      std::printf("%lld %u\n", static_cast<long long>(id), mark);
      std::fflush(stdout);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "draft_store_writer: %s\n", failure.what());
  }
  g_main_loop_quit(loop);
}

}  // namespace

int main(int argc, char** argv) {
  unsigned mark = 0;
  if (argc != 2 ||
      std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), mark).ec != std::errc{}) {
    std::fprintf(stderr, "usage: draft_store_writer <first mark>\n");
    return 2;
  }
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  async::spawn(saveUntilKilled(mark, loop));
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 1;
}
