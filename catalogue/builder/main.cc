// crayonia-catalogue-builder --out DIR [--source DIR] [--per-book N] [--limit N] [--jobs N]
// Makes a catalogue directory for crayonia-catalogue-server from a folder of SVG clip art.
#include "builder_options.h"
#include "catalogue_build.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv) {
  using namespace crayonia::catalogue;
  const std::optional<BuildOptions> options = parseBuildOptions(argc, argv);
  if (!options) return 2;
  const auto started = std::chrono::steady_clock::now();
  try {
    const BuildReport report = buildCatalogue(*options, stderr);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
            .count();
    std::fprintf(stderr, "%zu pictures in %zu books in %s (%zu drawn in %llds)\n", report.pictures,
                 report.books, options->out.c_str(), report.rendered,
                 static_cast<long long>(seconds));
    for (const auto& [reason, count] : report.dropped) {
      std::fprintf(stderr, "  dropped %zu: %s\n", count, reason.c_str());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "crayonia-catalogue-builder: %s\n", error.what());
    return 1;
  }
  return 0;
}
