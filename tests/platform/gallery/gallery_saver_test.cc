// Saving pictures into a real Pictures folder under the test's temporary home.
#include "gallery/gallery_saver.h"
#include "finish.h"
#include "temp_home.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;
using testing_support::finish;

std::vector<std::uint8_t> bytes(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(seed + i * 7);
  return data;
}

std::vector<std::uint8_t> contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  if (!fs::is_directory(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// The desktop's Pictures folder is `folder` (a line of user-dirs.dirs), or none when empty.
void configurePictures(const std::string& folder) {
  const fs::path config = fs::path(g_get_user_config_dir()) / "user-dirs.dirs";
  if (folder.empty()) {
    fs::remove(config);
  } else {
    std::ofstream(config) << "XDG_PICTURES_DIR=\"" << folder << "\"\n";
  }
  g_reload_user_special_dirs_cache();
}

class GallerySaverTest : public ::testing::Test {
 protected:
  void TearDown() override { configurePictures({}); }
};

TEST_F(GallerySaverTest, PicturesGoToTheDesktopsPicturesFolderElseToPicturesAtHome) {
  configurePictures({});
  EXPECT_EQ(gallery::picturesFolder(), fs::path(g_get_home_dir()) / "Pictures");
  const std::string mine = testing_support::makeTemporaryDirectory("Ảnh");
  configurePictures(mine);
  EXPECT_EQ(gallery::picturesFolder(), mine);
  EXPECT_EQ(gallery::albumFolder("Crayonia"), mine + "/Crayonia");

  // The album folder is made at the first save.
  const std::vector<std::uint8_t> png = bytes(5000, 1);
  const gallery::SaveResult saved =
      finish(gallery::saveImage(png, "IMG_1700000000000001", "Crayonia"));
  ASSERT_TRUE(saved.isSuccess) << saved.error;
  EXPECT_EQ(saved.path, mine + "/Crayonia/IMG_1700000000000001.png");
  EXPECT_EQ(contentOf(saved.path), png) << "the bytes as given";
  EXPECT_EQ(namesIn(mine + "/Crayonia"), std::set<std::string>{"IMG_1700000000000001.png"});
}

// A taken name gets a suffix; what was there stays as it was.
TEST_F(GallerySaverTest, ANewPictureNeverReplacesAnother) {
  const fs::path folder = testing_support::makeTemporaryDirectory("album");
  std::ofstream(folder / "IMG_5.png") << "an earlier picture";
  const std::vector<std::uint8_t> first = bytes(3000, 2);
  const std::vector<std::uint8_t> second = bytes(4000, 3);

  const gallery::SaveResult one = gallery::writeNewPicture(folder, "IMG_5", first);
  const gallery::SaveResult two = gallery::writeNewPicture(folder, "IMG_5", second);
  ASSERT_TRUE(one.isSuccess) << one.error;
  ASSERT_TRUE(two.isSuccess) << two.error;
  EXPECT_EQ(one.path, folder / "IMG_5-1.png");
  EXPECT_EQ(two.path, folder / "IMG_5-2.png");
  EXPECT_EQ(contentOf(one.path), first);
  EXPECT_EQ(contentOf(two.path), second);
  std::ifstream earlier(folder / "IMG_5.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier picture");
  EXPECT_EQ(namesIn(folder), (std::set<std::string>{"IMG_5.png", "IMG_5-1.png", "IMG_5-2.png"}))
      << "no temporary file is left";
}

// Saves running at once on worker threads under one name: each gets a file of its own.
TEST_F(GallerySaverTest, SavesAtTheSameTimeUnderOneNameMakeAFileEach) {
  const std::string pictures = testing_support::makeTemporaryDirectory("at-once");
  configurePictures(pictures);
  constexpr int kSaves = 8;
  std::vector<gallery::SaveResult> results(kSaves);
  int done = 0;
  for (int i = 0; i < kSaves; ++i) {
    async::spawn([](std::vector<std::uint8_t> png, gallery::SaveResult& result,
                    int& done) -> async::Task<void> {
      result = co_await gallery::saveImage(std::move(png), "IMG_7", "Crayonia");
      ++done;
    }(bytes(20000, static_cast<std::uint8_t>(i)), results[i], done));
  }
  ASSERT_TRUE(testing_support::runUntil([&] { return done == kSaves; }));
  std::set<std::string> paths;
  for (int i = 0; i < kSaves; ++i) {
    ASSERT_TRUE(results[i].isSuccess) << results[i].error;
    paths.insert(results[i].path);
    EXPECT_EQ(contentOf(results[i].path), bytes(20000, static_cast<std::uint8_t>(i)));
  }
  EXPECT_EQ(paths.size(), std::size_t(kSaves));
  EXPECT_EQ(namesIn(pictures + "/Crayonia").size(), std::size_t(kSaves));
}

// Each failure is an answer without success, with a reason, and leaves no file. The tests run
// as root, whom a read-only folder does not stop: a file where a folder must be does, and so
// does a limit on the size of files written, which fails the write half way.
TEST_F(GallerySaverTest, AFailedSaveSaysWhyAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& pictures)> prepare;
    bool limitFileSize = false;
  };
  const std::vector<Case> cases = {
      {"a file where the album folder goes",
       [](const fs::path& pictures) { std::ofstream(pictures / "Crayonia") << "x"; }},
      {"a file where the Pictures folder goes",
       [](const fs::path& pictures) {
         fs::remove(pictures);
         std::ofstream(pictures) << "x";
       }},
      {"a disk that fills up half way", [](const fs::path&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path pictures = testing_support::makeTemporaryDirectory("failing");
    configurePictures(pictures);
    c.prepare(pictures);
    const std::set<std::string> before = namesIn(pictures / "Crayonia");

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    if (c.limitFileSize) {
      std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
      rlimit small = saved;
      small.rlim_cur = 10000;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    const gallery::SaveResult result =
        finish(gallery::saveImage(bytes(50000, 9), "IMG_9", "Crayonia"));
    if (c.limitFileSize) setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(result.isSuccess);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(result.path.empty());
    EXPECT_EQ(namesIn(pictures / "Crayonia"), before) << "nothing new, not even a part";
  }
}

}  // namespace
