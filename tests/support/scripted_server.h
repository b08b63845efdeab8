// A real HTTP server on 127.0.0.1 at a free port that answers what a test scripts and
// records every request it receives. It runs on the test's GLib main loop.
#pragma once

#include <libsoup/soup.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

class ScriptedServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;  // decoded
    std::string rawQuery;                      // as sent, still encoded
  };

  struct Response {
    unsigned status = 200;
    std::string body = {};
    std::string contentType = "application/json";
    std::chrono::milliseconds delay{0};  // the answer is held back this long
    bool held = false;                   // the answer waits for releaseHeld()
    std::string location = {};           // a Location header, when not empty
    bool chunked = false;                // sent without telling its length first
  };

  using Script = std::function<Response(const Request&)>;

  ScriptedServer();
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  // "http://127.0.0.1:<port>/"
  const std::string& root() const { return root_; }

  // Every request to `path` gets `response` (until replaced).
  void respond(const std::string& path, Response response);
  // Requests for which no fixed response is set go to `script`; without one, 404.
  void setScript(Script script) { script_ = std::move(script); }

  // Sends every answer that waits for it.
  void releaseHeld();

  // Closes the port and every connection, as a server that has gone away (answers still held
  // are dropped): connections are refused until listen() opens the same port again.
  void stop();
  void listen();

  const std::vector<Request>& requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }
  std::vector<Request> requestsTo(const std::string& path) const;

  // Requests that have reached the server and whose answers are not yet fully sent, now and
  // at the most so far.
  std::size_t inProgress() const { return inProgress_; }
  std::size_t mostInProgress() const { return mostInProgress_; }

 private:
  static void handle(SoupServer* server, SoupServerMessage* message, const char* path,
                     GHashTable* query, gpointer self);
  Response answer(const Request& request) const;
  static void ended(SoupServer* server, SoupServerMessage* message, gpointer self);

  SoupServer* server_;
  int port_ = 0;
  std::string root_;
  std::map<std::string, Response> fixed_;
  Script script_;
  std::vector<Request> requests_;
  std::size_t inProgress_ = 0;
  std::vector<SoupServerMessage*> held_;  // strong references
  std::size_t mostInProgress_ = 0;
};

}  // namespace testing_support
