/*
 * Saves PNG bytes as a new picture without replacing an existing file. writeNewPicture writes and
 * syncs a temporary file in the target folder, then moves it to the first free name, so a
 * half-written picture does not appear under its final name. TemporaryFile removes its file on
 * every early return. saveImage runs this on a worker and reports failures as a SaveResult.
 */
#include "gallery/gallery_saver.h"

#include "async/worker.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <exception>
#include <utility>

namespace gallery {
namespace {

// How many taken names a save steps past before it gives up.
constexpr int kNameAttempts = 1000;

std::string failure(const std::string& what, int error) {
  return what + ": " + g_strerror(error);
}

// Attempt 0 gives "name.png", attempt 1 "name-1.png", and the last one tried, 999, "name-999.png".
std::string candidate(const std::string& folder, const std::string& name, int attempt) {
  std::string path = folder + G_DIR_SEPARATOR_S + name;
  if (attempt > 0) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, attempt).ptr;
    path += "-" + std::string(digits, end);
  }
  return path + ".png";
}

// A hidden file in the target folder that goes away unless it was moved into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& folder, const std::string& name)
      : path_(folder + G_DIR_SEPARATOR_S + "." + name + ".XXXXXX") {
    // The call replaces the X's inside path_ with the name it made. On failure path_ is cleared,
    // so the destructor does not unlink a file that was never created.
    fd_ = g_mkstemp_full(path_.data(), O_WRONLY | O_CLOEXEC, 0644);
    if (fd_ < 0) path_.clear();
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) g_unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool opened() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Every byte written and on the disk; errno tells why not.
  bool write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return false;
      // A write of zero bytes sets no errno and would loop forever, so it is reported as a full
      // disk.
      if (written == 0) {
        errno = ENOSPC;
        return false;
      }
      done += static_cast<std::size_t>(written);
    }
    if (fsync(fd_) != 0) return false;
    // fd_ is given up before close, so the destructor cannot close the same number twice. If close
    // fails, path_ is still set and the file is removed.
    const int fd = std::exchange(fd_, -1);
    return close(fd) == 0;
  }

  // Moves the file to `target` unless something is there already (errno EEXIST).
  bool placeAt(const std::string& target) {
    if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      // An empty path tells the destructor that nothing is left to remove.
      path_.clear();
      return true;
    }
    // A file system without renames that refuse to replace: a new link does the same.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // link fails with EEXIST when the target exists, so the caller's retry works the same on both
    // routes.
    if (link(path_.c_str(), target.c_str()) != 0) return false;
    g_unlink(path_.c_str());
    path_.clear();
    return true;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

std::string picturesFolder() {
  // The desktop's setting is read once per process (GLib keeps it).
  const gchar* configured = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
  if (configured && *configured) return configured;
  gchar* fallback = g_build_filename(g_get_home_dir(), "Pictures", nullptr);
  std::string path = fallback;
  g_free(fallback);
  return path;
}

std::string albumFolder(const std::string& album) {
  return picturesFolder() + G_DIR_SEPARATOR_S + album;
}

SaveResult writeNewPicture(const std::string& folder, const std::string& name,
                           const std::vector<std::uint8_t>& png) {
  // A separator would lead out of the folder, and a leading dot would give a hidden file.
  if (name.empty() || name.find(G_DIR_SEPARATOR) != std::string::npos || name[0] == '.') {
    return {false, {}, "Not a file name: \"" + name + "\""};
  }
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
    return {false, {}, failure("Cannot make the folder " + folder, errno)};
  }
  TemporaryFile file(folder, name);
  if (!file.opened()) return {false, {}, failure("Cannot write in " + folder, errno)};
  if (!file.write(png)) return {false, {}, failure("Cannot write " + file.path(), errno)};
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string target = candidate(folder, name, attempt);
    if (file.placeAt(target)) return {true, target, {}};
    // Only a taken name is worth another attempt; other errors would come back for the next name
    // too.
    if (errno != EEXIST) return {false, {}, failure("Cannot save " + target, errno)};
  }
  return {false, {}, "Every name like " + candidate(folder, name, 0) + " is taken"};
}

async::Task<SaveResult> saveImage(std::vector<std::uint8_t> png, std::string name,
                                  std::string album) {
  try {
    const std::string folder = albumFolder(album);
    // The job owns its bytes and strings, so nothing on the worker refers to this coroutine's
    // parameters. An exception thrown there is rethrown here and becomes a failed result.
    co_return co_await async::onWorker(
        [png = std::move(png), name, folder] { return writeNewPicture(folder, name, png); });
  } catch (const std::exception& error) {
    co_return SaveResult{false, {}, error.what()};
  }
}

}  // namespace gallery
