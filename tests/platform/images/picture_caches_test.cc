/*
 * Exercises two picture stores, one in memory and one in a directory, by filling each to a limit
 * chosen so that one more entry must push another out. The memory test measures a pixbuf first and
 * makes room for exactly two. The disk tests use 100-byte entries, so totals and evictions can be
 * worked out by hand. Order of use is steered by the find, open and read calls, or by file times
 * set before a cache is opened, so the order of calls matters.
 */
#include "images/disk_cache.h"
#include "images/memory_cache.h"
#include "temp_home.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using images::DiskCache;
using images::PixbufCache;

Glib::RefPtr<Gdk::Pixbuf> pixbuf(int side) {
  return Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, side, side);
}

std::vector<std::string> filesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename());
  }
  // Directory order is unspecified, so the names are sorted to be compared with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string key(char c) {
  return std::string(64, c);
}

// ASSERT_EQ returns only from this helper, which must therefore be void; the calling test carries
// on after a failure.
void setModified(const std::string& path, time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(MemoryCache, KeepsTheMostRecentlyUsedWithinItsBytes) {
  const std::size_t each = images::bytesOf(pixbuf(10));
  PixbufCache cache(2 * each);
  auto a = pixbuf(10);
  cache.put("a", a);
  cache.put("b", pixbuf(10));
  EXPECT_EQ(cache.find("a"), a);  // now b is the least recently used
  cache.put("c", pixbuf(10));
  EXPECT_TRUE(cache.find("a"));
  EXPECT_FALSE(cache.find("b"));
  EXPECT_TRUE(cache.find("c"));
  EXPECT_EQ(cache.totalBytes(), 2 * each);

  cache.put("huge", pixbuf(20));  // larger than the whole cache: not kept, nothing dropped
  EXPECT_FALSE(cache.find("huge"));
  EXPECT_EQ(cache.count(), 2u);

  auto replacement = pixbuf(10);
  cache.put("a", replacement);
  EXPECT_EQ(cache.find("a"), replacement);
  EXPECT_EQ(cache.totalBytes(), 2 * each);
}

TEST(DiskCache, EvictsTheLeastRecentlyUsedButNeverAnEntryBeingRead) {
  const std::string directory = testing_support::makeTemporaryDirectory("disk-cache");
  const std::string hundred(100, 'x');
  DiskCache cache(directory, 300);
  for (char c : {'1', '2', '3'}) ASSERT_TRUE(cache.write(key(c), hundred));
  EXPECT_EQ(cache.totalBytes(), 300u);

  std::optional<DiskCache::Reading> reading = cache.open(key('1'));
  ASSERT_TRUE(reading);
  // 1 is held open but is again the least recently used.
  ASSERT_TRUE(cache.read(key('2')));
  ASSERT_TRUE(cache.read(key('3')));
  // 300 + 100 bytes exceed the limit of 300, so one entry must go. 1 is the oldest but still open,
  // so 2 goes in its place.
  ASSERT_TRUE(cache.write(key('4'), hundred));
  EXPECT_TRUE(cache.contains(key('1')));
  EXPECT_FALSE(cache.contains(key('2')));
  EXPECT_EQ(reading->bytes(), hundred);

  // Ending the reading makes 1 evictable again, and as the oldest it goes when 5 is written.
  reading.reset();
  ASSERT_TRUE(cache.write(key('5'), hundred));
  EXPECT_FALSE(cache.contains(key('1')));
  EXPECT_EQ(filesIn(directory), (std::vector<std::string>{key('3'), key('4'), key('5')}));
  EXPECT_EQ(cache.totalBytes(), 300u);

  // 301 bytes can never fit into 300, so the write is refused, and 5 must still be readable
  // afterwards.
  EXPECT_FALSE(cache.write(key('6'), std::string(301, 'x')));
  EXPECT_FALSE(cache.contains(key('6')));
  EXPECT_EQ(cache.read(key('5')), hundred);
}

TEST(DiskCache, StartsFromWhatIsOnDiskOldestFirst) {
  const std::string directory = testing_support::makeTemporaryDirectory("disk-cache");
  {
    DiskCache cache(directory, 1000);
    for (char c : {'a', 'b', 'c'}) ASSERT_TRUE(cache.write(key(c), std::string(100, c)));
  }
  // The order of use lives in the modification times: b oldest, then c, then a.
  setModified(directory + "/" + key('b'), 1000);
  setModified(directory + "/" + key('c'), 2000);
  setModified(directory + "/" + key('a'), 3000);
  // What an interrupted write leaves, and a file that is no entry.
  std::ofstream(directory + "/" + key('d') + ".tmp-ABC123") << "half";
  std::ofstream(directory + "/notes.txt") << "not ours";

  // Opening finds 300 bytes of entries against a limit of 250, so b, the oldest, is dropped and
  // 200 remain.
  DiskCache smaller(directory, 250);
  EXPECT_EQ(smaller.totalBytes(), 200u);
  EXPECT_FALSE(smaller.contains(key('b')));
  EXPECT_TRUE(smaller.contains(key('c')));
  EXPECT_EQ(smaller.read(key('a')), std::string(100, 'a'));
  // The half-written file is gone, while notes.txt stays and is not counted in the 200 bytes.
  EXPECT_EQ(filesIn(directory), (std::vector<std::string>{key('a'), key('c'), "notes.txt"}));

  // A file gone behind the cache's back is a miss, and the entry is forgotten.
  std::filesystem::remove(directory + "/" + key('c'));
  EXPECT_FALSE(smaller.read(key('c')));
  EXPECT_FALSE(smaller.contains(key('c')));
  EXPECT_EQ(smaller.totalBytes(), 100u);
}

}  // namespace
