/*
 * Builds a catalogue in three stages that share one tree of plans: planning gives shelves, books
 * and files their ids and quotas, rendering fills in the outcome of each file it tries, and
 * assembly reads those outcomes into an index. During rendering, worker threads each write to
 * their own Candidate and report to the shared Progress; the rest runs on the calling thread. The
 * plans point into the scanned shelves, which must therefore outlive them. Files are drawn
 * straight into the output directory, so pictures that miss the index are deleted before it is
 * written.
 */
#include "catalogue_build.h"

#include "catalogue_output.h"
#include "parallel.h"
#include "picture_job.h"
#include "quotas.h"
#include "source_tree.h"
#include "stable_ids.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace crayonia::catalogue {
namespace {

// Gives each key its stable id; on the (unlikely) collision of two keys' hashes, the later key
// in scan order is hashed again with a counter.
class IdRegistry {
 public:
  // The order of claims decides which of two colliding keys keeps its plain hash, so callers must
  // claim in a repeatable order. A first retry hashes the key with "#1" added.
  std::int64_t claim(const std::string& key) {
    for (int attempt = 0;; ++attempt) {
      const std::int64_t id = stableId(attempt == 0 ? key : key + "#" + std::to_string(attempt));
      if (used_.insert(id).second) return id;
    }
  }

 private:
  std::set<std::int64_t> used_;
};

struct Candidate {
  std::string file;
  std::int64_t id = 0;
  // Tells a rendered file from one its book never reached, so that the report counts only real
  // drops.
  bool tried = false;
  PictureOutcome outcome;
};

// Once planning has taken pointers to the candidates, that vector must not grow or be reordered.
struct BookPlan {
  const SourceBook* source = nullptr;
  std::int64_t id = 0;
  std::vector<Candidate> candidates;  // in the book's order
  std::size_t quota = 0;
  // Index of the first candidate not yet handed to a round. It only moves forward, so no file is
  // rendered twice.
  std::size_t nextTry = 0;

  std::size_t keptSoFar() const {
    // May exceed the quota, since a round tries more files than the book lacks.
    return static_cast<std::size_t>(std::count_if(
        candidates.begin(), candidates.end(), [](const Candidate& c) { return c.outcome.kept; }));
  }
  // The first `quota` good pictures in the book's order, whichever thread finished first.
  std::vector<const Candidate*> chosen() const {
    std::vector<const Candidate*> list;
    // With a quota of 4 and good pictures at positions 0, 2, 3, 5 and 6, this returns the first
    // four; the one at 6 is surplus and its files are removed later.
    for (const Candidate& candidate : candidates) {
      if (candidate.outcome.kept && list.size() < quota) list.push_back(&candidate);
    }
    return list;
  }
};

struct ShelfPlan {
  const SourceShelf* source = nullptr;
  std::int64_t id = 0;
  std::vector<BookPlan> books;
};

// Workers call done() at the same time, hence the atomic counters and the lock around printing.
// planned_ is a plain number because plan() runs between rounds, before the workers of the next
// one start.
class Progress {
 public:
  explicit Progress(std::FILE* out) : out_(out) {}

  void plan(std::size_t more) { planned_ += more; }
  void done(bool kept, const std::string& file, const std::string& reason, bool list) {
    if (!kept && list && out_) {
      // The lock ends with this block. print() takes the same mutex, which is not recursive, so
      // holding it further down would deadlock.
      const std::lock_guard lock(mutex_);
      std::fprintf(out_, "dropped %s: %s\n", file.c_str(), reason.c_str());
    }
    // Using the value returned by the increment means exactly one thread sees each multiple of 25.
    // The printed line loads the counter again, so it may already show 26 or 27.
    const std::size_t rendered = ++rendered_;
    if (kept) ++kept_;
    if (rendered % 25 == 0) print();
  }
  void print() {
    const std::lock_guard lock(mutex_);
    if (out_) {
      std::fprintf(out_, "rendered %zu/%zu pictures, kept %zu\n", rendered_.load(), planned_,
                   kept_.load());
      std::fflush(out_);
    }
  }
  std::size_t rendered() const { return rendered_; }

 private:
  std::FILE* out_;
  std::mutex mutex_;
  std::size_t planned_ = 0;
  std::atomic<std::size_t> rendered_{0};
  std::atomic<std::size_t> kept_{0};
};

std::string fileStem(const std::string& file) {
  return std::filesystem::path(file).stem().string();
}

// Several files of one title get "2", "3"... so that a book's pictures can be told apart.
std::vector<Picture> namedPictures(const std::vector<const Candidate*>& chosen) {
  std::vector<Picture> pictures;
  std::unordered_map<std::string, int> uses;
  for (const Candidate* candidate : chosen) {
    Picture picture;
    picture.id = candidate->id;
    const std::string base = nameFromFile(fileStem(candidate->file), candidate->outcome.metadata);
    // Counts by base name in the book's order, so three files named "Cat" become "Cat", "Cat 2"
    // and "Cat 3". The Vietnamese name is made from the bare base and takes the same number.
    const int use = ++uses[base];
    const std::string suffix = use > 1 ? " " + std::to_string(use) : "";
    picture.name = base + suffix;
    picture.nameVi = vietnamesePictureName(base) + suffix;
    const Timestamps times = stableTimestamps(picture.id);
    picture.createdAt = times.createdAt;
    picture.updatedAt = times.updatedAt;
    picture.source = candidate->file;
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

Book newBook(std::int64_t id, const FolderNames& names, std::string source) {
  Book book;
  book.id = id;
  book.name = names.english;
  book.nameVi = names.vietnamese;
  const Timestamps times = stableTimestamps(id);
  book.createdAt = times.createdAt;
  book.updatedAt = times.updatedAt;
  book.source = std::move(source);
  return book;
}

std::vector<ShelfPlan> planShelves(const std::vector<SourceShelf>& shelves,
                                   const BuildOptions& options) {
  IdRegistry ids;
  std::vector<ShelfPlan> plans;
  for (const SourceShelf& shelf : shelves) {
    ShelfPlan plan{&shelf, ids.claim("book:" + shelf.key), {}};
    for (const SourceBook& book : shelf.books) {
      BookPlan bookPlan;
      bookPlan.source = &book;
      // Without sub-books, the shelf and its book are one thing to the reader, so they share an id
      // instead of claiming two.
      bookPlan.id = shelf.hasSubBooks ? ids.claim("book:" + book.key) : plan.id;
      plan.books.push_back(std::move(bookPlan));
    }
    plans.push_back(std::move(plan));
  }
  // Pictures after books, each in its own order of paths, so ids never depend on the caps.
  std::vector<std::pair<std::string, Candidate*>> byPath;
  for (ShelfPlan& shelf : plans) {
    for (BookPlan& book : shelf.books) {
      for (const std::string& file : book.source->files) {
        book.candidates.emplace_back().file = file;
      }
      // Addresses are taken in a second loop, after the book's candidates are complete, because
      // emplace_back may move the earlier ones.
      for (Candidate& candidate : book.candidates) byPath.emplace_back(candidate.file, &candidate);
    }
  }
  // Sorting by path makes the claims independent of the order of shelves and books.
  std::sort(byPath.begin(), byPath.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [path, candidate] : byPath) candidate->id = ids.claim("picture:" + path);

  // Books that could never fill up take no share of the limit.
  std::vector<BookPlan*> open;
  std::vector<std::size_t> available;
  for (ShelfPlan& shelf : plans) {
    for (BookPlan& book : shelf.books) {
      // A book skipped here keeps its quota of 0, which makes both rendering and assembly pass
      // over it.
      if (book.candidates.size() < options.minPerBook) continue;
      open.push_back(&book);
      available.push_back(book.candidates.size());
    }
  }
  const std::vector<std::size_t> quotas =
      bookQuotas(available, options.perBook, options.limit, options.minPerBook);
  // quotas runs parallel to open: entry i was worked out from available[i], the file count of
  // open[i].
  for (std::size_t i = 0; i < open.size(); ++i) open[i]->quota = quotas[i];
  return plans;
}

// Renders in rounds: each book tries as many more files as it still lacks good pictures,
// plus a few for those that will be dropped, until it is full or out of files.
void renderPictures(std::vector<ShelfPlan>& plans, const CatalogueOutput& output,
                    const BuildOptions& options, const std::string& source, Progress& progress) {
  while (true) {
    std::vector<Candidate*> round;
    for (ShelfPlan& shelf : plans) {
      for (BookPlan& book : shelf.books) {
        const std::size_t kept = book.keptSoFar();
        if (kept >= book.quota) continue;
        // With a quota of 40 and nothing kept, the first round tries 40 + 10 + 2 = 52 files. If 30
        // turn out good, the next tries 10 + 2 + 2 = 14. A book out of files gets 0 tries, so the
        // rounds come to an end even when quotas stay unmet.
        const std::size_t lacking = book.quota - kept;
        const std::size_t tries =
            std::min(book.candidates.size() - book.nextTry, lacking + lacking / 4 + 2);
        for (std::size_t i = 0; i < tries; ++i) round.push_back(&book.candidates[book.nextTry++]);
      }
    }
    if (round.empty()) return;
    progress.plan(round.size());
    // Each index stands for a different Candidate, so workers write outcomes without a lock. The
    // next round reads those outcomes to work out what is still lacking.
    runParallel(round.size(), options.jobs, [&](std::size_t i) {
      Candidate& candidate = *round[i];
      candidate.outcome =
          makePicture(source + "/" + candidate.file, output.previewPath(candidate.id),
                      output.linesPath(candidate.id));
      candidate.tried = true;
      progress.done(candidate.outcome.kept, candidate.file, candidate.outcome.reason,
                    options.listDropped);
    });
    progress.print();
  }
}

CatalogueIndex assembleIndex(const std::vector<ShelfPlan>& plans, const BuildOptions& options) {
  CatalogueIndex index;
  for (const ShelfPlan& shelf : plans) {
    std::vector<std::pair<const BookPlan*, std::vector<Picture>>> filled;
    for (const BookPlan& book : shelf.books) {
      if (book.quota == 0) continue;
      std::vector<Picture> pictures = namedPictures(book.chosen());
      // Checked again after rendering, since a book with enough files may still have too few good
      // ones.
      if (pictures.size() >= options.minPerBook) filled.emplace_back(&book, std::move(pictures));
    }
    if (filled.empty()) continue;

    Book top = newBook(shelf.id, shelf.source->names, shelf.source->key);
    // A shelf left with one book shows that book's pictures itself.
    if (filled.size() == 1) {
      for (Picture& picture : filled.front().second) {
        top.pictures.push_back(picture.id);
        index.pictures.push_back(std::move(picture));
      }
      // front() needs at least one picture, which holds as long as minPerBook is at least 1;
      // parseBuildOptions enforces that.
      top.cover = top.pictures.front();
    } else {
      for (auto& [plan, pictures] : filled) {
        Book book = newBook(plan->id, plan->source->names, plan->source->key);
        for (Picture& picture : pictures) {
          book.pictures.push_back(picture.id);
          index.pictures.push_back(std::move(picture));
        }
        book.cover = book.pictures.front();
        top.books.push_back(book.id);
        index.books.push_back(std::move(book));
      }
      // The sub-books were just appended, so their first one sits that many places from the end:
      // with 10 books in the index and 3 of them from this shelf, it is entry 7. The shelf itself
      // must be added after this.
      top.cover = index.books[index.books.size() - top.books.size()].cover;
    }
    index.topBooks.push_back(top.id);
    index.books.push_back(std::move(top));
  }

  // Popularity: a stable shuffle of everything kept.
  std::vector<std::pair<std::uint64_t, Picture*>> ranked;
  // The pointers stay valid because nothing is added to index.pictures from here on.
  for (Picture& picture : index.pictures) {
    ranked.emplace_back(stableMix(static_cast<std::uint64_t>(picture.id), 3), &picture);
  }
  std::sort(ranked.begin(), ranked.end());
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    ranked[i].second->popularity = static_cast<std::int64_t>(i + 1);
  }
  return index;
}

}  // namespace

BuildReport buildCatalogue(const BuildOptions& options, std::FILE* progressOut) {
  const std::vector<SourceShelf> shelves = scanSource(options.source);
  std::vector<ShelfPlan> plans = planShelves(shelves, options);
  CatalogueOutput output(options.out);
  Progress progress(progressOut);
  renderPictures(plans, output, options, options.source, progress);

  const CatalogueIndex index = assembleIndex(plans, options);
  // Thrown before the static files and the clean-up, so the directory is left with pictures but no
  // index.
  if (index.books.empty()) {
    throw std::runtime_error("no book has " + std::to_string(options.minPerBook) +
                             " pictures that make good colouring pages");
  }
  // Checked as the server will check it, before anything replaces the index.
  indexFromJson(nlohmann::json::parse(indexToJson(index).dump()));
  output.writeStaticFiles();
  std::set<std::int64_t> kept;
  for (const Picture& picture : index.pictures) kept.insert(picture.id);
  output.removeOtherPictures(kept);
  output.writeIndex(index);

  BuildReport report;
  report.rendered = progress.rendered();
  report.pictures = index.pictures.size();
  report.books = index.books.size();
  for (const ShelfPlan& shelf : plans) {
    for (const BookPlan& book : shelf.books) {
      for (const Candidate& candidate : book.candidates) {
        // Good pictures beyond a quota are not drops. If 52 files are rendered, 45 are good and
        // the quota is 40, the report shows 52 rendered, 40 pictures and 7 dropped.
        if (candidate.tried && !candidate.outcome.kept) ++report.dropped[candidate.outcome.reason];
      }
    }
  }
  return report;
}

}  // namespace crayonia::catalogue
