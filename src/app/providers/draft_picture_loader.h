#pragma once

#include "app/data/models/draft_summary.h"
#include "app/providers/draft_image_provider.h"
#include "async/task.h"
#include "images/decode.h"
#include "images/memory_cache.h"
#include "images/picture_size.h"

#include <gdkmm/pixbuf.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace crayonia {

// A picture for one request, or why there is none.
struct DraftPictureOutcome {
  Glib::RefPtr<Gdk::Pixbuf> picture;
  std::string failure;
};

class DraftPictureLoader;

namespace detail {
struct DraftPictureRequest;
}  // namespace detail

// A caller's hold on one requested picture. Destroying or cancelling it withdraws the request:
// its callback is not called any more, and it is dropped if it still waits for its turn.
class DraftPictureTicket {
 public:
  DraftPictureTicket() = default;
  DraftPictureTicket(DraftPictureTicket&&) noexcept = default;
  DraftPictureTicket& operator=(DraftPictureTicket&& other) noexcept;
  ~DraftPictureTicket();

  void cancel();
  // True until the outcome is delivered or the ticket is cancelled.
  bool pending() const;

 private:
  friend class DraftPictureLoader;
  DraftPictureTicket(std::shared_ptr<detail::DraftPictureRequest> request,
                     std::weak_ptr<DraftPictureLoader> loader)
      : request_(std::move(request)), loader_(std::move(loader)) {}

  std::shared_ptr<detail::DraftPictureRequest> request_;
  std::weak_ptr<DraftPictureLoader> loader_;
};

// The pictures of the drafts screen's tiles. A stored picture is a PNG file as JSON text,
// several megabytes for one drawing, so none is read before a tile asks for it. It is then
// read from the store, turned into pixels and scaled to the tile on a worker thread, and kept
// in memory by draft version and size, the least recently used going first. A few are read at
// once; the others wait in the order they were asked for. UI thread only.
class DraftPictureLoader : public std::enable_shared_from_this<DraftPictureLoader> {
 public:
  using Done = std::function<void(DraftPictureOutcome)>;

  struct Options {
    // About 150 tiles of a 1280x720 window.
    std::size_t memoryBytes = std::size_t(32) << 20;
    std::size_t atOnce = 2;
  };

  static std::shared_ptr<DraftPictureLoader> create(DraftImageProvider& store, Options options);
  static std::shared_ptr<DraftPictureLoader> create(DraftImageProvider& store) {
    return create(store, Options{});
  }
  DraftPictureLoader(const DraftPictureLoader&) = delete;
  DraftPictureLoader& operator=(const DraftPictureLoader&) = delete;

  // The picture of `draft` at `size` (device pixels) if it is in memory now; never reads.
  Glib::RefPtr<Gdk::Pixbuf> cached(const DraftSummary& draft, const images::PictureSize& size);
  // `done` is called from the main loop, never inside this call, unless the ticket goes first.
  [[nodiscard]] DraftPictureTicket request(const DraftSummary& draft, images::PictureSize size,
                                           Done done);

  // Draft `id`'s picture at `size`, read from `store` and decoded off the UI thread. Fails with
  // DraftRecordError when there is no such draft or its picture cannot be read, or with the
  // store's failure.
  static async::Task<Glib::RefPtr<Gdk::Pixbuf>> readPicture(DraftImageProvider& store,
                                                            std::int64_t id,
                                                            images::PictureSize size);

  // A draft's picture from its stored text, at `size`. Throws ImageTextError or
  // images::PictureError when it holds no picture. Runs on any thread.
  static images::PixbufHandle decodeText(std::string text, const images::PictureSize& size);

  std::size_t waiting() const { return waiting_.size(); }
  std::size_t running() const { return running_; }
  const images::PixbufCache& memory() const { return memory_; }

 private:
  friend class DraftPictureTicket;
  using RequestPtr = std::shared_ptr<detail::DraftPictureRequest>;

  DraftPictureLoader(DraftImageProvider& store, Options options);

  void withdraw(const RequestPtr& request);
  void pump();
  // Logs each picture that cannot be shown once.
  void report(const detail::DraftPictureRequest& request, const std::string& failure);
  static async::Task<void> run(std::shared_ptr<DraftPictureLoader> self, RequestPtr request);

  DraftImageProvider& store_;
  const Options options_;
  images::PixbufCache memory_;
  std::deque<RequestPtr> waiting_;
  std::size_t running_ = 0;
  std::set<std::string> reported_;
};

}  // namespace crayonia
