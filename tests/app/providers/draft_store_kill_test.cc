// A process that saves drafts with their drawings is killed with SIGKILL at random moments;
// every save it reported must be on disk, readable, its drawing whole and of the same save as
// its picture, and the file sound.
#include "app/providers/draft_image_provider.h"
#include "draft_store_files.h"
#include "finish.h"
#include "main_loop.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace {

using testing_support::runUntil;

// The writer program with its standard output read line by line as it comes.
class Writer {
 public:
  explicit Writer(unsigned firstMark) {
    const std::string mark = std::to_string(firstMark);
    GError* error = nullptr;
    process_ = g_subprocess_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error, DRAFT_STORE_WRITER,
                                mark.c_str(), nullptr);
    if (!process_) {
      const std::string reason = error->message;
      g_error_free(error);
      throw std::runtime_error("cannot start the writer: " + reason);
    }
    stream_ = g_subprocess_get_stdout_pipe(process_);
    readMore();
    g_subprocess_wait_async(
        process_, nullptr,
        [](GObject*, GAsyncResult*, gpointer self) { static_cast<Writer*>(self)->exited_ = true; },
        this);
  }
  ~Writer() {
    kill();
    g_object_unref(process_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Kills the process and waits until it is gone and all it printed has been read.
  void kill() {
    g_subprocess_force_exit(process_);
    runUntil([this] { return exited_ && ended_; }, std::chrono::seconds(20));
  }
  bool exited() const { return exited_; }
  // Whole lines printed so far.
  int lines() const { return static_cast<int>(std::count(text_.begin(), text_.end(), '\n')); }
  const std::string& text() const { return text_; }

 private:
  void readMore() {
    g_input_stream_read_async(
        stream_, buffer_, sizeof buffer_, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* self = static_cast<Writer*>(data);
          const gssize read = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
          if (read <= 0) {
            self->ended_ = true;
            return;
          }
          self->text_.append(self->buffer_, static_cast<std::size_t>(read));
          self->readMore();
        },
        this);
  }

  GSubprocess* process_ = nullptr;
  GInputStream* stream_ = nullptr;  // owned by the process
  char buffer_[4096];
  std::string text_;
  bool exited_ = false;
  bool ended_ = false;
};

TEST(DraftStoreKill, EveryReportedSaveSurvivesAKillAtAnyMoment) {
  testing_support::removeDraftStore();
  std::mt19937 random(std::random_device{}());
  std::map<std::int64_t, unsigned> reported;  // id -> latest mark reported saved
  unsigned nextMark = 1;

  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    {
      Writer writer(nextMark);
      // Let one to three saves finish, then kill at a random point of the next ones.
      const int saves = 1 + static_cast<int>(random() % 3);
      ASSERT_TRUE(runUntil([&] { return writer.lines() >= saves || writer.exited(); },
                           std::chrono::seconds(20)));
      ASSERT_FALSE(writer.exited()) << "the writer stopped by itself";
      bool due = false;
      g_timeout_add(
          random() % 25,
          [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
          },
          &due);
      ASSERT_TRUE(runUntil([&] { return due; }));
      writer.kill();

      std::istringstream lines(writer.text());
      std::string line;
      while (std::getline(lines, line)) {
        if (lines.eof()) break;  // cut off by the kill
        std::int64_t id = 0;
        unsigned mark = 0;
        const char* end = line.data() + line.size();
        const auto [space, idError] = std::from_chars(line.data(), end, id);
        ASSERT_EQ(idError, std::errc{}) << line;
        ASSERT_EQ(std::from_chars(space + 1, end, mark).ec, std::errc{}) << line;
        reported[id] = mark;
        nextMark = mark + 2;
      }
    }

    EXPECT_EQ(testing_support::draftStoreIntegrity(), "ok");
    crayonia::DraftImageProvider::reset();  // a new start of the app
    const std::vector<crayonia::DraftImage> drafts =
        testing_support::finish(crayonia::DraftImageProvider::db().getAllDraftImages());
    for (const auto& [id, mark] : reported) {
      const auto draft =
          std::find_if(drafts.begin(), drafts.end(), [id](const auto& d) { return d.id == id; });
      ASSERT_NE(draft, drafts.end()) << "draft " << id << " is gone";
      ASSERT_TRUE(draft->image.has_value()) << draft->problem;
      // A save that completed after the last report may have reached the disk too.
      const unsigned pictured = testing_support::markOf(*draft->image);
      EXPECT_GE(pictured, mark) << "draft " << id;
      const auto painting =
          testing_support::finish(crayonia::DraftImageProvider::db().getDraftForPainting(id));
      ASSERT_TRUE(painting && painting->drawing && painting->lineArt) << "draft " << id;
      EXPECT_EQ(testing_support::markOfDrawing(*painting->drawing), pictured)
          << "draft " << id << ": the drawing is of the picture's save, with all its strokes";
    }
    crayonia::DraftImageProvider::reset();
    if (HasFailure()) break;
  }
  EXPECT_EQ(reported.size(), 8u);
}

}  // namespace
