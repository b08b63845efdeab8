/*
 * Makes, clears and reads back test data for the draft store. Each maker hides a number, the mark,
 * in the colours it writes, and the matching reader recovers it from the encoded bytes, so a round
 * trip shows which save the data came from. Marks must fit in 24 bits, since they are kept as a
 * colour without its alpha.
 */
#include "draft_store_files.h"

#include "app/helper/drawing_codec.h"
#include "app/providers/draft_image_provider.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <cairomm/surface.h>
#include <gdkmm/pixbuf.h>
#include <gdkmm/pixbufloader.h>
#include <glib.h>

#include <filesystem>
#include <stdexcept>

namespace testing_support {

void removeDraftStore() {
  // The store is reset before its files go. For a database at a/b/c the whole of a is then
  // removed; a directory that does not exist is no error.
  crayonia::DraftImageProvider::reset();
  const std::filesystem::path file = crayonia::DraftImageProvider::databasePath();
  std::filesystem::remove_all(file.parent_path().parent_path());
}

std::string draftStoreIntegrity() {
  // Opened without the create flag, so a missing database throws instead of passing as a new,
  // empty one.
  SQLite::Database database(crayonia::DraftImageProvider::databasePath(), SQLite::OPEN_READWRITE);
  SQLite::Statement check(database, "PRAGMA integrity_check");
  std::string result;
  while (check.executeStep()) result += check.getColumn(0).getString();
  return result;
}

crayonia::DraftImage::Bytes markedPicture(unsigned mark, int width, int height) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
  unsigned char* data = surface->get_data();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<guint32*>(data + y * surface->get_stride());
    for (int x = 0; x < width; ++x) row[x] = g_random_int() | 0xff000000u;
  }
  reinterpret_cast<guint32*>(data)[0] = 0xff000000u | (mark & 0xffffffu);
  // Cairo has to be told about pixels written directly into its memory before it uses the surface
  // again.
  surface->mark_dirty();
  crayonia::DraftImage::Bytes bytes;
  surface->write_to_png_stream([&bytes](const unsigned char* chunk, unsigned int length) {
    bytes.insert(bytes.end(), chunk, chunk + length);
    return CAIRO_STATUS_SUCCESS;
  });
  return bytes;
}

unsigned markOf(const crayonia::DraftImage::Bytes& png) {
  auto loader = Gdk::PixbufLoader::create("png");
  loader->write(png.data(), png.size());
  loader->close();
  const Glib::RefPtr<Gdk::Pixbuf> picture = loader->get_pixbuf();
  if (!picture) throw std::runtime_error("not a picture");
  const guint8* pixel = picture->get_pixels();
  return (unsigned{pixel[0]} << 16) | (unsigned{pixel[1]} << 8) | pixel[2];
}

crayonia::DraftDrawing markedDrawing(unsigned mark) {
  widgets::CanvasHistory history;
  // One stroke more than the remainder: mark 53 gives i from 0 to 3, so four strokes, and mark 50
  // gives one.
  for (unsigned i = 0; i <= mark % 50; ++i) {
    const double at = i * 3.0;
    history.done.push_back(
        {widgets::StepKind::Add,
         widgets::CanvasItem{widgets::ColourStroke{
             {{at, 1}, {at + 2, 30}, {at + 5, 60}}, 4.0, 0xFF000000u | (mark & 0xFFFFFFu)}}});
  }
  // Built on the first call and shared by later ones, so drawings differ only in their strokes.
  static const auto lineArt =
      std::make_shared<const crayonia::DraftImage::Bytes>(markedPicture(0, 16, 16));
  return {crayonia::DrawingCodec::encode({200, 100, history}), lineArt};
}

unsigned markOfDrawing(const crayonia::DraftImage::Bytes& drawing) {
  const crayonia::StoredDrawing read = crayonia::DrawingCodec::decode(drawing);
  if (read.history.done.empty()) throw std::runtime_error("a drawing without strokes");
  const auto colourOf = [](const widgets::HistoryStep& step) {
    return std::get<widgets::ColourStroke>(step.item->shape).colour & 0xFFFFFFu;
  };
  const unsigned mark = colourOf(read.history.done.front());
  // The first stroke's mark tells how many strokes there must be: 53 calls for four, so a
  // shortened drawing is caught.
  if (read.history.done.size() != 1 + mark % 50) throw std::runtime_error("strokes are missing");
  for (const auto& step : read.history.done) {
    if (colourOf(step) != mark) throw std::runtime_error("strokes of another save");
  }
  return mark;
}

}  // namespace testing_support
