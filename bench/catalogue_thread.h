// A scripted catalogue server on a thread of its own, with its own main loop, as a separate
// process would be: its work does not count as the app's.
#pragma once

#include "scripted_server.h"

#include <functional>
#include <string>
#include <thread>

#include <glib.h>

namespace bench {

class CatalogueThread {
 public:
  // `setUp` scripts the server on its thread before it answers anything; the script then runs
  // on that thread too.
  explicit CatalogueThread(std::function<void(testing_support::ScriptedServer&)> setUp);
  ~CatalogueThread();
  CatalogueThread(const CatalogueThread&) = delete;
  CatalogueThread& operator=(const CatalogueThread&) = delete;

  // "http://127.0.0.1:<port>/"
  const std::string& root() const { return root_; }

 private:
  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  std::string root_;
};

}  // namespace bench
