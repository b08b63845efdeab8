// A program started for a benchmark, ended by its process id when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace bench {

class ChildProcess {
 public:
  // Starts `argv` (looked up on PATH) with this environment plus `environment`. With
  // `readOutput`, its standard output can be read with readLine.
  ChildProcess(const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& environment = {}, bool readOutput = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The next line of standard output, without its end; throws when none comes in time.
  std::string readLine(std::chrono::milliseconds deadline);
  // SIGTERM, then SIGKILL when it has not ended within a second and a half.
  void stop();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffered_;
};

// The first process whose parent is `parent` and whose name is `name`, waiting for it up to
// `deadline`; -1 when none.
pid_t findChild(pid_t parent, const std::string& name, std::chrono::milliseconds deadline);

// Whether `program` is found on PATH.
bool onPath(const std::string& program);

}  // namespace bench
