#include "images/picture_loader.h"

#include "async/io_error.h"
#include "async/main_loop.h"
#include "async/soup_request.h"
#include "async/spawn.h"
#include "async/worker.h"
#include "images/address.h"
#include "images/decode.h"
#include "images/picture_error.h"
#include "images/picture_surface.h"
#include "log/developer_log.h"
#include "net/fetch.h"

#include <gdk/gdk.h>
#include <glib.h>

#include <algorithm>
#include <coroutine>
#include <optional>
#include <utility>
#include <vector>

namespace images {
namespace detail {

struct Interest {
  PictureSize size;
  Priority priority = Priority::Normal;
  PictureLoader::Done done;      // empty once delivered or withdrawn
  std::weak_ptr<Source> source;  // while it waits on one
};

// One address being obtained, from disk or network, for everyone who asked for it.
struct Source {
  std::string address;
  std::string key;
  std::vector<std::shared_ptr<Interest>> interests;  // those still waiting
  std::optional<FetchQueue::Id> queued;

  int priority() const {
    int highest = 0;
    for (const auto& interest : interests) highest = std::max(highest, int(interest->priority));
    return highest;
  }
};

}  // namespace detail

namespace {

using detail::Interest;
using detail::Source;

std::string memoryKey(const std::string& address, const PictureSize& size) {
  return address + '\n' + size.key();
}

PictureError unsupported(const std::string& address) {
  return PictureError(PictureError::Reason::UnsupportedAddress,
                      "Not an http or https address: \"" + address + "\"");
}

void deliver(const std::shared_ptr<Interest>& interest, PictureOutcome outcome) {
  PictureLoader::Done done = std::exchange(interest->done, nullptr);
  interest->source.reset();
  if (done) done(std::move(outcome));
}

// Waits in the fetch queue; resumes with a slot, or with nothing when the source was
// withdrawn because nobody wants it any more.
class Turn {
 public:
  Turn(FetchQueue& queue, Source& source) : queue_(queue), source_(source) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> coroutine) {
    const FetchQueue::Id id =
        queue_.enqueue(source_.priority(), [this, coroutine](std::optional<FetchQueue::Slot> slot) {
          answered_ = true;
          source_.queued.reset();
          slot_ = std::move(slot);
          async::resumeOnMain(coroutine);
        });
    if (!answered_) source_.queued = id;
  }
  std::optional<FetchQueue::Slot> await_resume() { return std::move(slot_); }

 private:
  FetchQueue& queue_;
  Source& source_;
  bool answered_ = false;
  std::optional<FetchQueue::Slot> slot_;
};

}  // namespace

namespace {

// The running application's id names its cache folder; a program without one uses its name.
std::string applicationName() {
  GApplication* application = g_application_get_default();
  const char* id = application ? g_application_get_application_id(application) : nullptr;
  if (id) return id;
  const char* program = g_get_prgname();
  return program ? program : "pictures";
}

// Two screens of the largest monitor in device pixels, at 4 bytes each: the tiles that cover
// one, and as many around them.
std::size_t twoScreens() {
  GdkDisplay* display = gdk_display_get_default();
  std::size_t most = 0;
  for (int i = 0; display && i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    const std::size_t scale = std::size_t(std::max(1, gdk_monitor_get_scale_factor(monitor)));
    most = std::max(most, std::size_t(area.width) * std::size_t(area.height) * scale * scale);
  }
  return 2 * 4 * most;
}

}  // namespace

LoaderOptions LoaderOptions::defaults() {
  LoaderOptions options;
  std::unique_ptr<gchar, decltype(&g_free)> directory(
      g_build_filename(g_get_user_cache_dir(), applicationName().c_str(), "pictures", nullptr),
      &g_free);
  options.directory = directory.get();
  options.memoryBytes = std::max(options.memoryBytes, twoScreens());
  return options;
}

PictureTicket& PictureTicket::operator=(PictureTicket&& other) noexcept {
  if (this != &other) {
    cancel();
    interest_ = std::move(other.interest_);
    loader_ = std::move(other.loader_);
  }
  return *this;
}

PictureTicket::~PictureTicket() {
  cancel();
}

void PictureTicket::setPriority(Priority priority) {
  if (!pending() || interest_->priority == priority) return;
  interest_->priority = priority;
  auto source = interest_->source.lock();
  auto loader = loader_.lock();
  if (source && loader) loader->reprioritize(*source);
}

void PictureTicket::cancel() {
  if (!interest_) return;
  auto interest = std::move(interest_);
  if (auto loader = loader_.lock()) {
    loader->withdraw(interest);
  } else {
    interest->done = nullptr;
  }
}

bool PictureTicket::pending() const {
  return interest_ && interest_->done;
}

std::shared_ptr<PictureLoader> PictureLoader::shared() {
  static const std::shared_ptr<PictureLoader> instance = create(LoaderOptions::defaults());
  return instance;
}

std::shared_ptr<PictureLoader> PictureLoader::create(LoaderOptions options) {
  return std::shared_ptr<PictureLoader>(new PictureLoader(std::move(options)));
}

PictureLoader::PictureLoader(LoaderOptions options)
    : options_(std::move(options)),
      // The queue decides how many fetches go at once; the session must not hold back any
      // of those it lets go.
      session_(soup_session_new_with_options(
          "max-conns", static_cast<int>(options_.fetchesAtOnce * 2 + 2), "max-conns-per-host",
          static_cast<int>(options_.fetchesAtOnce * 2 + 2), nullptr)),
      disk_(std::make_shared<DiskCache>(options_.directory, options_.diskBytes)),
      memory_(options_.memoryBytes),
      queue_(options_.fetchesAtOnce) {}

PictureLoader::~PictureLoader() {
  g_object_unref(session_);
}

async::Task<Cairo::RefPtr<Cairo::ImageSurface>> PictureLoader::load(std::string address,
                                                                    PictureSize size,
                                                                    Priority priority) {
  if (!isWebAddress(address)) throw unsupported(address);
  auto self = shared_from_this();
  if (auto picture = self->cached(address, size)) co_return picture;

  // Holds the ticket in this coroutine's frame: should the frame go while it waits, the
  // ticket goes with it and the callback never resumes it.
  struct Wait {
    std::shared_ptr<PictureLoader> loader;
    std::string address;
    PictureSize size;
    Priority priority;
    PictureTicket ticket;
    PictureOutcome outcome;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> coroutine) {
      ticket = loader->request(address, size, priority, [this, coroutine](PictureOutcome done) {
        outcome = std::move(done);
        async::resumeOnMain(coroutine);
      });
    }
    Cairo::RefPtr<Cairo::ImageSurface> await_resume() {
      if (outcome.failure) std::rethrow_exception(outcome.failure);
      return std::move(outcome.picture);
    }
  };
  co_return co_await Wait{.loader = self,
                          .address = std::move(address),
                          .size = size,
                          .priority = priority,
                          .ticket = {},
                          .outcome = {}};
}

PictureTicket PictureLoader::request(std::string address, PictureSize size, Priority priority,
                                     Done done) {
  auto interest = std::make_shared<Interest>(
      Interest{.size = size, .priority = priority, .done = std::move(done), .source = {}});
  PictureTicket ticket(interest, weak_from_this());

  // Before anything else: an address of another kind must never reach a reader of any sort.
  if (!isWebAddress(address)) {
    auto failure = std::make_exception_ptr(unsupported(address));
    async::postToMain(
        [interest, failure] { deliver(interest, {.picture = {}, .failure = failure}); });
    return ticket;
  }
  if (auto picture = cached(address, size)) {
    async::postToMain(
        [interest, picture] { deliver(interest, {.picture = picture, .failure = {}}); });
    return ticket;
  }

  SourcePtr& source = sources_[address];
  const bool fresh = !source;
  if (fresh) {
    source = std::make_shared<Source>();
    source->address = address;
    source->key = cacheKey(address);
  }
  interest->source = source;
  source->interests.push_back(interest);
  if (fresh) {
    async::spawn(run(shared_from_this(), source));
  } else {
    reprioritize(*source);
  }
  return ticket;
}

Cairo::RefPtr<Cairo::ImageSurface> PictureLoader::cached(const std::string& address,
                                                         const PictureSize& size) {
  return memory_.find(memoryKey(address, size));
}

void PictureLoader::reprioritize(Source& source) {
  if (source.queued) queue_.setPriority(*source.queued, source.priority());
}

void PictureLoader::withdraw(const std::shared_ptr<Interest>& interest) {
  interest->done = nullptr;
  auto source = interest->source.lock();
  interest->source.reset();
  if (!source) return;
  std::erase(source->interests, interest);
  if (!source->queued) return;
  if (source->interests.empty()) {
    queue_.withdraw(*source->queued);
  } else {
    reprioritize(*source);
  }
}

void PictureLoader::finish(const SourcePtr& source) {
  if (auto it = sources_.find(source->address); it != sources_.end() && it->second == source) {
    sources_.erase(it);
  }
}

void PictureLoader::fail(const SourcePtr& source, std::exception_ptr failure) {
  finish(source);
  // Taken first: a callback may ask again, which starts a new source.
  auto waiting = std::move(source->interests);
  source->interests.clear();
  for (const auto& interest : waiting) deliver(interest, {.picture = {}, .failure = failure});
}

async::Task<void> PictureLoader::run(std::shared_ptr<PictureLoader> self, SourcePtr source) {
  auto disk = self->disk_;
  const std::string key = source->key;
  std::optional<std::string> stored =
      co_await async::onWorker([disk, key] { return disk->read(key); });
  if (stored) {
    auto bytes = std::make_shared<const std::string>(std::move(*stored));
    std::exception_ptr broken = co_await serve(self, source, bytes, false);
    if (!broken) {
      self->finish(source);
      co_return;
    }
    devlog::error(*self, "dropping a broken cache entry: " + async::describe(broken));
    co_await async::onWorker([disk, key] { disk->remove(key); });
  }

  std::shared_ptr<const std::string> bytes;
  try {
    bytes = co_await download(self, source);
  } catch (...) {
    self->fail(source, std::current_exception());
    co_return;
  }
  if (!bytes) {
    self->finish(source);
    co_return;
  }
  if (std::exception_ptr failure = co_await serve(self, source, bytes, true)) {
    self->fail(source, failure);
    co_return;
  }
  self->finish(source);
}

async::Task<std::shared_ptr<const std::string>> PictureLoader::download(
    std::shared_ptr<PictureLoader> self, SourcePtr source) {
  std::optional<FetchQueue::Slot> slot;
  while (!slot) {
    if (source->interests.empty()) co_return nullptr;
    slot = co_await Turn(self->queue_, *source);
  }
  // Everyone may have gone between the turn coming and this coroutine resuming.
  if (source->interests.empty()) co_return nullptr;

  const std::string& address = source->address;
  async::HttpResult result;
  try {
    // A server that never answers frees its fetch slot after the time-out.
    result = co_await net::fetch(
        self->session_, address,
        {.timeouts = self->options_.timeouts, .maxBytes = self->options_.largestPicture});
  } catch (const std::invalid_argument&) {
    throw unsupported(address);
  } catch (const std::exception& error) {
    throw PictureError(PictureError::Reason::NoAnswer,
                       "Cannot fetch " + address + ": " + error.what());
  }
  if (result.status < 200 || result.status > 299) {
    throw PictureError(PictureError::Reason::Status,
                       "The server answered " + std::to_string(result.status) +
                           (result.reason.empty() ? "" : " " + result.reason) + " to GET " +
                           address);
  }
  co_return std::make_shared<const std::string>(std::move(result.body));
}

// Decodes `bytes` once for each size still wanted and hands the pictures out. With `store`,
// the bytes go to disk once they have proved to be a picture, even if nobody waits any more.
// Returns the failure when they are not a picture.
async::Task<std::exception_ptr> PictureLoader::serve(std::shared_ptr<PictureLoader> self,
                                                     SourcePtr source,
                                                     std::shared_ptr<const std::string> bytes,
                                                     bool store) {
  while (true) {
    std::optional<PictureSize> size;
    if (!source->interests.empty()) size = source->interests.front()->size;
    if (!size && !store) co_return nullptr;

    // With nobody waiting, the smallest decoding is enough to tell a picture from other bytes.
    const PictureSize decodeAt = size.value_or(PictureSize::within(1, 1));
    SurfaceHandle decoded;
    try {
      decoded = co_await async::onWorker([bytes, decodeAt, address = source->address] {
        return surfaceFromPixbuf(decodePicture(*bytes, decodeAt, address).get());
      });
    } catch (...) {
      co_return std::current_exception();
    }
    // Wrapped here, on the UI thread, where the picture now belongs.
    Cairo::RefPtr<Cairo::ImageSurface> picture(new Cairo::ImageSurface(decoded.release(), true));

    if (size) {
      if (bytesOf(picture) <= self->options_.memoryBytes / 4) {
        self->memory_.put(memoryKey(source->address, *size), picture);
      }
      std::vector<std::shared_ptr<Interest>> served;
      std::erase_if(source->interests, [&](const std::shared_ptr<Interest>& interest) {
        if (!(interest->size == *size)) return false;
        served.push_back(interest);
        return true;
      });
      for (const auto& interest : served) deliver(interest, {.picture = picture, .failure = {}});
    }

    if (store) {
      store = false;
      auto disk = self->disk_;
      try {
        co_await async::onWorker([disk, key = source->key, bytes] { disk->write(key, *bytes); });
      } catch (const std::exception& error) {
        devlog::error(*self, std::string("cannot keep a picture on disk: ") + error.what());
      }
    }
  }
}

}  // namespace images
