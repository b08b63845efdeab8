// Pictures from web addresses: fetched with libsoup, kept on disk and in memory, decoded and
// scaled on worker threads into the surfaces cairo draws (see picture_surface.h), so the
// memory cache and the widgets that show a picture share one copy of it.
//
// Everything here runs on the UI thread except the worker jobs. A few fetches go at once; the
// rest wait, those of higher priority first. Requests for the same address share one fetch.
// Failures come back as PictureError and are never cached, so a later request tries again.
#pragma once

#include "async/task.h"
#include "images/disk_cache.h"
#include "images/fetch_queue.h"
#include "images/memory_cache.h"
#include "images/picture_size.h"
#include "net/request_deadline.h"

#include <cairomm/surface.h>
#include <libsoup/soup.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace images {

// Pictures in view first, then those near it, then the rest.
enum class Priority { Background = 0, Normal = 1, InView = 2 };

struct LoaderOptions {
  std::string directory;  // of the disk cache
  std::uintmax_t diskBytes = std::uintmax_t(256) << 20;
  // Decoded pictures: the tiles of a screen and a screen's worth around them. Tiles cover a
  // screen at most, at 4 bytes a pixel: this is two screens of 1920 x 1080. A picture taking
  // more than a quarter of it is no tile (a line art to paint): it is handed out, not kept.
  std::size_t memoryBytes = std::size_t(16) << 20;
  std::size_t fetchesAtOnce = 4;
  // As long as a catalogue request may take; a test may wait less.
  net::Timeouts timeouts = {};
  // A picture file larger than this is refused while it arrives.
  std::size_t largestPicture = std::size_t(20) << 20;

  // The shared loader's: the pictures folder of the application's own folder in the XDG cache
  // directory, named by its application id; two screens of the largest monitor in memory.
  static LoaderOptions defaults();
};

struct PictureOutcome {
  Cairo::RefPtr<Cairo::ImageSurface> picture;  // set on success; never drawn on
  std::exception_ptr failure;                  // a PictureError otherwise
};

class PictureLoader;

namespace detail {
struct Interest;
struct Source;
}  // namespace detail

// A caller's hold on one requested picture. Destroying or cancelling it withdraws the
// interest: the callback is not called any more, and a fetch that nobody else wants is dropped
// while it still waits for its turn (one already on the wire finishes into the caches).
class PictureTicket {
 public:
  PictureTicket() = default;
  PictureTicket(PictureTicket&& other) noexcept = default;
  PictureTicket& operator=(PictureTicket&& other) noexcept;
  ~PictureTicket();

  void setPriority(Priority priority);
  void cancel();
  // True until the outcome is delivered or the ticket is cancelled.
  bool pending() const;

 private:
  friend class PictureLoader;
  PictureTicket(std::shared_ptr<detail::Interest> interest, std::weak_ptr<PictureLoader> loader)
      : interest_(std::move(interest)), loader_(std::move(loader)) {}

  std::shared_ptr<detail::Interest> interest_;
  std::weak_ptr<PictureLoader> loader_;
};

class PictureLoader : public std::enable_shared_from_this<PictureLoader> {
 public:
  using Done = std::function<void(PictureOutcome)>;

  // The process's loader, made at first use with LoaderOptions::defaults().
  static std::shared_ptr<PictureLoader> shared();
  static std::shared_ptr<PictureLoader> create(LoaderOptions options);
  ~PictureLoader();
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  // The picture at `address` in `size`. Fails with PictureError; an address that is not http
  // or https fails before anything is read or fetched.
  async::Task<Cairo::RefPtr<Cairo::ImageSurface>> load(std::string address, PictureSize size,
                                                       Priority priority = Priority::Normal);

  // The same for callers that change their mind: `done` is called from the main loop, never
  // inside this call, unless the ticket has been cancelled or destroyed first.
  [[nodiscard]] PictureTicket request(std::string address, PictureSize size, Priority priority,
                                      Done done);

  // The picture if it is in memory now; never fetches or reads the disk.
  Cairo::RefPtr<Cairo::ImageSurface> cached(const std::string& address, const PictureSize& size);

  // The bytes of decoded pictures kept in memory.
  std::size_t memoryBytes() const { return memory_.totalBytes(); }
  // Forgets the decoded pictures kept in memory, for a screen that closed: those still shown
  // stay with their widgets, the others are read from disk again when asked for.
  void forgetDecoded() { memory_.clear(); }
  // No fetch, disk access or decoding under way.
  bool idle() const { return sources_.empty(); }
  // Fetches waiting for their turn.
  std::size_t waitingFetches() const { return queue_.waiting(); }
  const LoaderOptions& options() const { return options_; }

 private:
  friend class PictureTicket;
  using SourcePtr = std::shared_ptr<detail::Source>;

  explicit PictureLoader(LoaderOptions options);

  void reprioritize(detail::Source& source);
  void withdraw(const std::shared_ptr<detail::Interest>& interest);
  void finish(const SourcePtr& source);
  void fail(const SourcePtr& source, std::exception_ptr failure);

  static async::Task<void> run(std::shared_ptr<PictureLoader> self, SourcePtr source);
  static async::Task<std::shared_ptr<const std::string>> download(
      std::shared_ptr<PictureLoader> self, SourcePtr source);
  static async::Task<std::exception_ptr> serve(std::shared_ptr<PictureLoader> self,
                                               SourcePtr source,
                                               std::shared_ptr<const std::string> bytes,
                                               bool store);

  const LoaderOptions options_;
  SoupSession* session_;
  std::shared_ptr<DiskCache> disk_;
  SurfaceCache memory_;
  FetchQueue queue_;
  std::unordered_map<std::string, SourcePtr> sources_;  // by address
};

}  // namespace images
