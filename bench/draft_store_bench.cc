// A draft's picture to and from its text form (a PNG of about a megabyte), and a whole save
// of a typical 1280x720 drawing through the draft store into a real file.
#include "app/helper/image_helper.h"
#include "app/providers/draft_image_provider.h"
#include "draft_store_files.h"
#include "finish.h"
#include "temp_home.h"

#include <benchmark/benchmark.h>
#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <glib.h>

namespace {

using crayonia::DraftImage;
using crayonia::ImageHelper;

// Noise does not compress: 600 by 600 pixels of it make a PNG of just over a megabyte.
const DraftImage::Bytes& megabytePicture() {
  static const DraftImage::Bytes picture = testing_support::markedPicture(1, 600, 600);
  return picture;
}

// White paper with a few dozen brush strokes of flat colour, as a child's drawing.
DraftImage::Bytes typicalDrawing() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1280, 720);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(1, 1, 1);
  cr->paint();
  GRand* random = g_rand_new_with_seed(7);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  for (int stroke = 0; stroke < 40; ++stroke) {
    cr->set_source_rgb(g_rand_double(random), g_rand_double(random), g_rand_double(random));
    cr->set_line_width(g_rand_double_range(random, 8, 30));
    cr->move_to(g_rand_double_range(random, 0, 1280), g_rand_double_range(random, 0, 720));
    for (int turn = 0; turn < 3; ++turn) {
      cr->curve_to(g_rand_double_range(random, 0, 1280), g_rand_double_range(random, 0, 720),
                   g_rand_double_range(random, 0, 1280), g_rand_double_range(random, 0, 720),
                   g_rand_double_range(random, 0, 1280), g_rand_double_range(random, 0, 720));
    }
    cr->stroke();
  }
  g_rand_free(random);
  DraftImage::Bytes bytes;
  surface->write_to_png_stream([&bytes](const unsigned char* data, unsigned int length) {
    bytes.insert(bytes.end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  });
  return bytes;
}

void EncodeMegabytePicture(benchmark::State& state) {
  const DraftImage::Bytes& picture = megabytePicture();
  for (auto _ : state) {
    std::string text = ImageHelper::getImageText(picture);
    benchmark::DoNotOptimize(text);
  }
  state.counters["png_bytes"] = static_cast<double>(picture.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.size()));
}
BENCHMARK(EncodeMegabytePicture)->Unit(benchmark::kMillisecond);

void DecodeMegabytePicture(benchmark::State& state) {
  const std::string text = ImageHelper::getImageText(megabytePicture());
  for (auto _ : state) {
    DraftImage::Bytes bytes = ImageHelper::getImageBinary(text);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["text_bytes"] = static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * megabytePicture().size()));
}
BENCHMARK(DecodeMegabytePicture)->Unit(benchmark::kMillisecond);

// From the call to the store until the save's task resumes on the main loop: encoding, the
// statement and the synced commit.
void SaveTypicalDrawing(benchmark::State& state) {
  testing_support::removeDraftStore();
  const DraftImage::Bytes drawing = typicalDrawing();
  auto& store = crayonia::DraftImageProvider::db();
  for (auto _ : state) {
    testing_support::finish(
        store.insertOrUpdate(DraftImage(1, drawing, std::nullopt, DraftImage::currentTimeText())));
  }
  state.counters["png_bytes"] = static_cast<double>(drawing.size());
  testing_support::removeDraftStore();
}
BENCHMARK(SaveTypicalDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  testing_support::useTemporaryHome();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
