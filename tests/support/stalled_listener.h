// A port on 127.0.0.1 that takes no more connections: its queue of connections waiting to be
// accepted is full, so the system drops further attempts and they never complete (unlike a
// closed port, which refuses them at once).
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

namespace testing_support {

class StalledListener {
 public:
  StalledListener();
  StalledListener(const StalledListener&) = delete;
  StalledListener& operator=(const StalledListener&) = delete;

  // "http://127.0.0.1:<port>/"
  const std::string& root() const { return root_; }

 private:
  using Socket = std::unique_ptr<GSocket, decltype(&g_object_unref)>;
  Socket listener_{nullptr, &g_object_unref};
  Socket queued_{nullptr, &g_object_unref};  // the one connection that fills the queue
  std::string root_;
};

}  // namespace testing_support
