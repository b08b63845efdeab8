#pragma once

#include "async/task.h"
#include "net/http_client.h"
#include "net/reachability.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace crayonia {

// An answer with a status from 201 to 299; its text is the status.
class UnexpectedStatus : public std::runtime_error {
 public:
  explicit UnexpectedStatus(unsigned status)
      : std::runtime_error(std::to_string(status)), status_(status) {}
  unsigned status() const { return status_; }

 private:
  unsigned status_;
};

// What every catalogue controller shares: the network check before each load, and the
// catalogue request with its log lines.
class ErrorHandlingMixin {
 public:
  virtual ~ErrorHandlingMixin() = default;

  // The machine's connection; the same object for every controller, made at first use.
  static net::Reachability& reachability();
  // Puts `replacement` in its place while it lives (for tests that need to be offline).
  class ScopedReachability {
   public:
    explicit ScopedReachability(std::shared_ptr<net::Reachability> replacement);
    ~ScopedReachability();
    ScopedReachability(const ScopedReachability&) = delete;
    ScopedReachability& operator=(const ScopedReachability&) = delete;

   private:
    std::shared_ptr<net::Reachability> previous_;
  };

  // True with any connection. Without one, shows the translated network notice unless a
  // snack bar is showing or waiting or the user is not to be told, and completes with false.
  async::Task<bool> checkNetwork();

 protected:
  // False once what this object finds out no longer concerns the user (its screen has gone).
  virtual bool tellsTheUser() const { return true; }
  // GET with `query`; hands back the body of a 200 answer. A 201 to 299 answer writes
  // "<operation> - error: <status> : <body>" and fails with UnexpectedStatus; other failures
  // come as they are, for the caller's failure handler. When the server cannot be reached
  // (refused, unreachable, no answer in time) the user also gets the network notice.
  async::Task<nlohmann::json> catalogueRequest(net::HttpClient& client, std::string address,
                                               net::Query query, std::string operation);
  // "<operation> - error: <failure>" in the developer log, headed with this controller's name.
  void logFailure(const std::string& operation, const std::string& failure) const;

 private:
  // The translated network notice, unless a bar is showing or waiting or the user is not told.
  void showNetworkNotice() const;
};

}  // namespace crayonia
