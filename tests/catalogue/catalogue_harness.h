// The real catalogue builder and server, run as processes on the clip art in fixtures/, and a
// small HTTP client that sends request targets exactly as written.
#pragma once

#include "process.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace catalogue_testing {

// fixtures/<name>
std::string fixture(const std::string& name);

// Runs the builder to its end with `arguments` after its path; gives its exit status and
// keeps its standard error in `errors`.
int runBuilder(const std::vector<std::string>& arguments, std::string* errors = nullptr);

// A catalogue built from fixtures/clip_art into a new directory; throws if the build fails.
std::string buildFixtureCatalogue();

// A port on 127.0.0.1 that was free a moment ago.
int freePort();

struct Reply {
  unsigned status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string contentType() const;
};

// An answer as it came on the wire; throws when it is no HTTP answer. `target` names the request
// in messages.
Reply parseReply(const std::string& raw, const std::string& target);

// Sends "<method> <target> HTTP/1.1" to 127.0.0.1:`port` and reads the whole answer, within a
// deadline. Throws when there is no answer.
Reply request(int port, const std::string& target, const std::string& method = "GET");

class RunningServer {
 public:
  // Starts the server on `catalogue` at a free port and waits until it takes connections.
  explicit RunningServer(const std::string& catalogue, std::vector<std::string> extra = {});

  int port() const { return port_; }
  std::string root() const;  // "http://127.0.0.1:<port>/"
  testing_support::Process& process() { return *process_; }
  Reply get(const std::string& target) const { return request(port_, target); }

 private:
  int port_;
  std::unique_ptr<testing_support::Process> process_;
};

// Waits until something listens on 127.0.0.1:`port` or `process` exits.
bool waitUntilListening(int port, testing_support::Process& process);

}  // namespace catalogue_testing
