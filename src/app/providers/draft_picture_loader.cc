/*
 * Brings stored draft pictures to the tiles that ask for them, a limited number at a time, through
 * a cache in memory. A request that misses the cache is queued; pump() starts run() while slots
 * are free, and each run reads, decodes on a worker, caches, delivers and pumps again. The ticket
 * and the loader share the request object, so cancelling clears the callback there. A read already
 * under way then still finishes and fills the cache, but tells nobody. No locks guard the queue,
 * the counter or the cache, since only decoding leaves the UI thread here.
 */
#include "draft_picture_loader.h"

#include "app/helper/image_helper.h"
#include "async/main_loop.h"
#include "async/spawn.h"
#include "async/worker.h"
#include "images/decode.h"
#include "log/developer_log.h"

#include <algorithm>
#include <utility>

namespace crayonia {
namespace detail {

// Held by the ticket and by the queue, a running read or a posted delivery at the same time, so a
// callback cleared through one of them is gone for the others too.
struct DraftPictureRequest {
  std::string key;
  std::int64_t id = 0;
  images::PictureSize size;
  DraftPictureLoader::Done done;  // empty once delivered or withdrawn
};

}  // namespace detail

namespace {

using detail::DraftPictureRequest;

// The line breaks keep the parts apart: id 1 with version "23" and id 12 with version "3" would
// otherwise both begin "123". A new version makes a new key, so a picture cached for an older one
// is no longer found.
std::string memoryKey(std::int64_t id, const std::string& version,
                      const images::PictureSize& size) {
  return std::to_string(id) + '\n' + version + '\n' + size.key();
}

// The callback is taken out before it is called, so it runs at most once, pending() is already
// false inside it, and it may cancel or replace its own ticket.
void deliver(const std::shared_ptr<DraftPictureRequest>& request, DraftPictureOutcome outcome) {
  DraftPictureLoader::Done done = std::exchange(request->done, nullptr);
  if (done) done(std::move(outcome));
}

}  // namespace

// The text goes as soon as it has become bytes: it is the largest part.
images::PixbufHandle DraftPictureLoader::decodeText(std::string text,
                                                    const images::PictureSize& size) {
  const ImageHelper::Bytes bytes = ImageHelper::getImageBinary(text);
  // The swap frees the buffer at once; clear() would keep its capacity while the picture is
  // decoded.
  std::string().swap(text);
  return images::decodePicture(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), size,
      "its PNG file");
}

DraftPictureTicket& DraftPictureTicket::operator=(DraftPictureTicket&& other) noexcept {
  // Without this check, assigning a ticket to itself would cancel the request it holds. Otherwise
  // the request held before is withdrawn, so its callback cannot follow the new one's.
  if (this != &other) {
    cancel();
    request_ = std::move(other.request_);
    loader_ = std::move(other.loader_);
  }
  return *this;
}

DraftPictureTicket::~DraftPictureTicket() {
  cancel();
}

void DraftPictureTicket::cancel() {
  if (!request_) return;
  auto request = std::move(request_);
  if (auto loader = loader_.lock()) {
    loader->withdraw(request);
  } else {
    // With the loader gone there is no queue to leave, but a delivery posted for a cached picture
    // may still hold the request.
    request->done = nullptr;
  }
}

bool DraftPictureTicket::pending() const {
  return request_ && request_->done;
}

std::shared_ptr<DraftPictureLoader> DraftPictureLoader::create(DraftImageProvider& store,
                                                               Options options) {
  // make_shared cannot reach the private constructor. The loader has to be owned by a shared_ptr,
  // because pump() calls shared_from_this().
  return std::shared_ptr<DraftPictureLoader>(new DraftPictureLoader(store, options));
}

// The store is kept by reference, so it must outlive the loader and its running reads, which keep
// the loader alive.
DraftPictureLoader::DraftPictureLoader(DraftImageProvider& store, Options options)
    : store_(store), options_(options), memory_(options.memoryBytes) {}

Glib::RefPtr<Gdk::Pixbuf> DraftPictureLoader::cached(const DraftSummary& draft,
                                                     const images::PictureSize& size) {
  return memory_.find(memoryKey(draft.id, draft.version(), size));
}

DraftPictureTicket DraftPictureLoader::request(const DraftSummary& draft, images::PictureSize size,
                                               Done done) {
  auto request = std::make_shared<DraftPictureRequest>(
      DraftPictureRequest{.key = memoryKey(draft.id, draft.version(), size),
                          .id = draft.id,
                          .size = size,
                          .done = std::move(done)});
  DraftPictureTicket ticket(request, weak_from_this());
  if (auto picture = memory_.find(request->key)) {
    // Posted even though the picture is at hand, so that the caller has its ticket before `done`
    // runs and can still withdraw.
    async::postToMain(
        [request, picture] { deliver(request, {.picture = picture, .failure = {}}); });
    return ticket;
  }
  waiting_.push_back(request);
  pump();
  return ticket;
}

void DraftPictureLoader::withdraw(const RequestPtr& request) {
  request->done = nullptr;
  // Finds nothing when the request is already running; that run keeps its slot until it ends.
  std::erase(waiting_, request);
}

void DraftPictureLoader::pump() {
  // An `atOnce` of 0 counts as 1, or nothing would ever start. With 2 and five requests, two
  // start, three wait, and each run that ends lets in the next.
  while (running_ < std::max<std::size_t>(options_.atOnce, 1) && !waiting_.empty()) {
    RequestPtr next = std::move(waiting_.front());
    waiting_.pop_front();
    ++running_;
    async::spawn(run(shared_from_this(), std::move(next)));
  }
}

void DraftPictureLoader::report(const DraftPictureRequest& request, const std::string& failure) {
  // The key holds version and size, so the same draft is logged again for another size or after a
  // new save.
  if (!reported_.insert(request.key).second) return;
  devlog::error(*this, "loadDraftPicture - error: " + failure);
}

// `self` is taken by value to keep the loader alive while the coroutine is suspended, even if its
// owner lets go.
async::Task<void> DraftPictureLoader::run(std::shared_ptr<DraftPictureLoader> self,
                                          RequestPtr request) {
  DraftPictureOutcome outcome;
  // Another request may have brought the same picture while this one waited.
  outcome.picture = self->memory_.find(request->key);
  if (!outcome.picture) {
    try {
      outcome.picture = co_await readPicture(self->store_, request->id, request->size);
      self->memory_.put(request->key, outcome.picture);
    } catch (const std::exception& failure) {
      // Nothing is cached for a failure, so the next request for this picture reads it again.
      outcome.failure = failure.what();
      self->report(*request, outcome.failure);
    }
  }
  // The slot is given back before the callback runs, so a request made inside it can already start
  // the one that has waited longest.
  --self->running_;
  deliver(request, std::move(outcome));
  self->pump();
}

async::Task<Glib::RefPtr<Gdk::Pixbuf>> DraftPictureLoader::readPicture(DraftImageProvider& store,
                                                                       std::int64_t id,
                                                                       images::PictureSize size) {
  std::string text = co_await store.getDraftImageText(id);
  images::PixbufHandle decoded;
  // Only decoding is covered, so a failure of the store's read above passes on unchanged.
  try {
    decoded = co_await async::onWorker(
        [text = std::move(text), size]() mutable { return decodeText(std::move(text), size); });
  } catch (const std::exception& failure) {
    throw DraftRecordError("the picture of draft " + std::to_string(id) +
                           " cannot be read: " + failure.what());
  }
  // Wrapped here, on the UI thread, where the picture now belongs.
  co_return Glib::wrap(decoded.release(), false);
}

}  // namespace crayonia
