/*
 * Checks the stored language choice against the real preference file: reading, writing, restarting
 * and files that cannot be used. SharedPreference keeps its state in statics, so reset() followed
 * by open() plays the part of a new start of the app. Its operations are coroutines, which the
 * helpers spawn and then drive by running the main loop until they finish.
 */
#include "app/helper/shared_preference_helper.h"
#include "app_harness.h"
#include "async/spawn.h"
#include "crayonia_config.h"
#include "log/developer_log.h"
#include "main_loop.h"
#include "prefs/preference_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

using crayonia::SharedPreference;
using testing_support::languageOnDisk;
using testing_support::runUntil;

// Runs a task to its end on the main loop and hands back its result.
template <typename T>
std::optional<T> complete(async::Task<T> task) {
  std::optional<T> result;
  // The lambda captures nothing and gets everything as parameters, because parameters are kept in
  // the coroutine's frame. Captures would belong to the temporary closure, which is gone once this
  // statement ends, while the coroutine may still be suspended.
  async::spawn([](async::Task<T> inner, std::optional<T>& out) -> async::Task<void> {
    out = co_await std::move(inner);
  }(std::move(task), result));
  // If the task has not finished when this returns, the result is empty. An empty optional equals
  // neither true nor false, so the caller's comparison fails either way.
  runUntil([&] { return result.has_value(); });
  return result;
}

// Gives false if the store has not finished opening, so callers assert it before they rely on what
// they read.
bool open() {
  bool done = false;
  async::spawn([](bool& done) -> async::Task<void> {
    co_await SharedPreference::init();
    done = true;
  }(done));
  return runUntil([&] { return done; });
}

class SharedPreferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both halves have to go: the state kept in memory from the test before, and the file it left
    // on disk.
    SharedPreference::reset();
    std::filesystem::remove(prefs::preferencePath(CRAYONIA_APP_ID));
  }
};

TEST_F(SharedPreferenceTest, BeforeTheStoreOpensReadsAreEmptyAndWritesAreLost) {
  testing_support::storeLanguageOnDisk("vi");
  EXPECT_EQ(SharedPreference::getString(), "");
  // A write before opening is reported as failed and is not kept for later: after opening, the old
  // "vi" is read.
  EXPECT_EQ(complete(SharedPreference::setString("en")), false);
  EXPECT_EQ(languageOnDisk(), "vi") << "nothing written";

  ASSERT_TRUE(open());
  EXPECT_EQ(SharedPreference::getString(), "vi");
}

TEST_F(SharedPreferenceTest, AChoiceSurvivesARestart) {
  ASSERT_TRUE(open());
  EXPECT_EQ(SharedPreference::getString(), "") << "nothing stored yet";
  EXPECT_EQ(complete(SharedPreference::setString("vi")), true);
  EXPECT_EQ(SharedPreference::getString(), "vi");
  EXPECT_EQ(languageOnDisk(), "vi");

  SharedPreference::reset();  // a new start of the application
  ASSERT_TRUE(open());
  EXPECT_EQ(SharedPreference::getString(), "vi");
}

TEST_F(SharedPreferenceTest, TheLastOfQuickSuccessiveChoicesIsWhatStays) {
  ASSERT_TRUE(open());
  int finished = 0;
  // The five writes are started without waiting for one another and may overlap. What must decide
  // is the order of the calls, not the order in which the writes happen to finish.
  for (const char* code : {"vi", "en", "vi", "en", "vi"}) {
    async::spawn([](std::string code, int& finished) -> async::Task<void> {
      co_await SharedPreference::setString(code);
      ++finished;
    }(code, finished));
  }
  ASSERT_TRUE(runUntil([&] { return finished == 5; }));
  EXPECT_EQ(languageOnDisk(), "vi");
  // Reading again after a reset shows that the file and not just the value in memory holds the
  // last choice.
  SharedPreference::reset();
  ASSERT_TRUE(open());
  EXPECT_EQ(SharedPreference::getString(), "vi");
}

TEST_F(SharedPreferenceTest, AMalformedFileIsAnEmptyStoreAndIsReplacedByTheNextChoice) {
  const std::string path = prefs::preferencePath(CRAYONIA_APP_ID);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Only the closing brace is missing. The temporary stream is closed at the end of the statement,
  // so the text is on disk before the store opens.
  std::ofstream(path) << "{\"language_code\": \"vi\"";  // cut short by a crash elsewhere
  std::vector<std::string> logged;
  devlog::ScopedSink sink(
      [&](const devlog::Record& record) { logged.push_back(devlog::format(record)); });

  ASSERT_TRUE(open());
  EXPECT_EQ(SharedPreference::getString(), "");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "Error: PreferenceStore: ignoring malformed " + path);
  EXPECT_EQ(complete(SharedPreference::setString("en")), true);
  EXPECT_EQ(languageOnDisk(), "en");
}

// A path that is no file to read (a link to an endless device, a pipe nobody writes, a huge
// file, a folder) gives the defaults at once and a line in the log, and stays as it is.
TEST_F(SharedPreferenceTest, WhatIsNoPreferenceFileGivesTheDefaultsAndIsLeftAlone) {
  const std::filesystem::path path = prefs::preferencePath(CRAYONIA_APP_ID);
  std::filesystem::create_directories(path.parent_path());
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); },
       ": not a regular file"},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, ": not a regular file"},
      {"two megabytes",
       [&] {
         // 2 << 20 is 2097152 characters. The JSON itself is well formed, so the size alone is the
         // reason to ignore it.
         std::ofstream(path) << "{\"language_code\": \"" << std::string(2 << 20, 'x') << "\"}";
       },
       ": larger than a megabyte"},
      {"a folder", [&] { std::filesystem::create_directory(path); }, ": not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, so each case has to clear the state and the path itself.
    SharedPreference::reset();
    // Removes a link itself and not what it points to, and also copes with the folder.
    std::filesystem::remove_all(path);
    c.make();
    // symlink_status does not follow links. For the first case it reports the link, so the later
    // comparison would notice if the link had been replaced by a file.
    const auto kind = std::filesystem::symlink_status(path).type();
    std::vector<std::string> logged;
    // A new sink for each case, so that exactly one line can be expected each time.
    devlog::ScopedSink sink(
        [&](const devlog::Record& record) { logged.push_back(devlog::format(record)); });
    ASSERT_TRUE(open());
    EXPECT_EQ(SharedPreference::getString(), "");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Error: PreferenceStore: ignoring " + path.string() + c.problem);
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), kind) << "left as it was";
  }
  std::filesystem::remove_all(path);
}

}  // namespace
