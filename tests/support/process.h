// Child processes for tests that start the built programs.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

class Process {
 public:
  // Starts `argv` with the test's environment plus `environment`; standard error is kept.
  explicit Process(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& environment = {});
  ~Process();  // kills the process if it still runs
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Runs the main loop until the process has exited; false when the deadline passed.
  bool waitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(20));
  bool exited() const { return exited_; }
  // The process id while it runs.
  int pid() const;
  int exitStatus() const;
  // The process id while it runs.
  int id() const;
  const std::string& errorOutput() const { return errorOutput_; }
  void kill();
  // Sends `number` (SIGTERM, SIGINT...) for the process to handle as it will.
  void signal(int number);

 private:
  GSubprocess* process_ = nullptr;
  bool exited_ = false;
  std::string errorOutput_;
};

// Runs a short command to its end and returns its standard output.
std::string commandOutput(const std::vector<std::string>& argv);

}  // namespace testing_support
