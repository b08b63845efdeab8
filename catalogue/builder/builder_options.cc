/*
 * Turns the command line into a BuildOptions: GLib's parser fills local variables of its own
 * types, the values are checked, and only then are they converted to the types the build uses. A
 * failed step prints one line to standard error and yields an empty optional. The number of jobs
 * defaults to the processor count, while the other defaults come from BuildOptions itself.
 */
#include "builder_options.h"

#include "command_line.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

namespace crayonia::catalogue {

std::optional<BuildOptions> parseBuildOptions(int argc, char** argv) {
  BuildOptions defaults;
  OptionText source;
  OptionText out;
  gint perBook = static_cast<gint>(defaults.perBook);
  gint limit = static_cast<gint>(defaults.limit);
  gint minPerBook = static_cast<gint>(defaults.minPerBook);
  // hardware_concurrency may return 0 when the count is unknown, and max turns that into one job.
  gint jobs = static_cast<gint>(std::max(1u, std::thread::hardware_concurrency()));
  gboolean listDropped = FALSE;
  // The table holds addresses of the locals above, so they must stay in scope until parsing is
  // done. The defaults quoted in the help texts are plain text and have to be kept in step with
  // BuildOptions by hand.
  const GOptionEntry entries[] = {
      {"source", 0, 0, G_OPTION_ARG_FILENAME, &source.value,
       "Folder of SVG clip art, one folder per book (/usr/share/openclipart/svg)", "DIR"},
      {"out", 0, 0, G_OPTION_ARG_FILENAME, &out.value, "Catalogue directory to write", "DIR"},
      {"per-book", 0, 0, G_OPTION_ARG_INT, &perBook, "Pictures a book keeps at most (40)", "N"},
      {"limit", 0, 0, G_OPTION_ARG_INT, &limit, "Pictures the catalogue keeps at most (1600)", "N"},
      {"min-per-book", 0, 0, G_OPTION_ARG_INT, &minPerBook,
       "Books with fewer good pictures are left out (4)", "N"},
      {"jobs", 0, 0, G_OPTION_ARG_INT, &jobs, "Pictures drawn at once (one per processor)", "N"},
      {"list-dropped", 0, 0, G_OPTION_ARG_NONE, &listDropped, "Name every file left out, and why",
       nullptr},
      {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr}};
  OptionContext context(
      g_option_context_new("- make a catalogue of colouring pages from clip art"));
  g_option_context_add_main_entries(context.get(), entries, nullptr);
  GError* error = nullptr;
  const auto wrong = [](const char* message) {
    std::fprintf(stderr, "crayonia-catalogue-builder: %s\n", message);
    return std::nullopt;
  };
  if (!g_option_context_parse(context.get(), &argc, &argv, &error)) {
    std::fprintf(stderr, "crayonia-catalogue-builder: %s\n", error->message);
    g_error_free(error);
    return std::nullopt;
  }
  // Parsing removes the options it knows from argv, so a count above 1 means something besides the
  // program name is left.
  if (argc > 1) return wrong("unexpected words after the options (see --help)");
  if (!out.value) return wrong("--out DIR is required");
  // Has to run before the casts to size_t below, where -1 would become a huge cap.
  if (perBook < 1 || limit < 1 || minPerBook < 1 || jobs < 1) {
    return wrong("--per-book, --limit, --min-per-book and --jobs must be at least 1");
  }
  if (perBook < minPerBook) return wrong("--per-book must be at least --min-per-book");
  BuildOptions options;
  if (source.value) options.source = source.value;
  options.out = out.value;
  options.perBook = static_cast<std::size_t>(perBook);
  options.limit = static_cast<std::size_t>(limit);
  options.minPerBook = static_cast<std::size_t>(minPerBook);
  options.jobs = jobs;
  options.listDropped = listDropped;
  return options;
}

}  // namespace crayonia::catalogue
