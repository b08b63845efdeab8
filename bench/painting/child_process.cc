/*
 * Starts a program with posix_spawn, optionally reads its standard output by lines, and ends it.
 * One state runs through the class: pid_ is above zero only while there is a child that has not
 * been waited for. running() collects an ended child and resets pid_, and stop() and the
 * destructor rely on that. Two free functions search /proc for a child by name and PATH for a
 * program.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace bench {

// argv must hold at least the program's name, since args[0] and argv.front() are used unchecked. A
// failed start throws, so a finished object had a child.
ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& environment, bool readOutput) {
  // A map keeps one entry per name, so a value from `environment` replaces the inherited one
  // instead of standing beside it.
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : environment) merged[name] = value;
  std::vector<std::string> pairs;
  for (const auto& [name, value] : merged) pairs.push_back(name + "=" + value);
  // envp and args point into the strings of pairs and words, so neither vector may change from
  // here until the spawn.
  std::vector<char*> envp;
  for (std::string& pair : pairs) envp.push_back(pair.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeFds[2] = {-1, -1};
  if (readOutput) {
    // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 makes as
    // its standard output stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  }
  // Its own process group, so that a terminal's signals reach only the benchmark.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  const int failed = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (readOutput) {
    // With the parent's copy of the write end open, read() would never report the end of output
    // after the child ends.
    close(pipeFds[1]);
    output_ = pipeFds[0];
  }
  // posix_spawnp returns the error number rather than setting errno, and leaves pid_ unspecified
  // on failure.
  if (failed != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv.front() + ": " + std::strerror(failed));
  }
}

ChildProcess::~ChildProcess() {
  stop();
  if (output_ >= 0) close(output_);
}

bool ChildProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // WNOHANG gives 0 while the child runs. Once it is collected the system may reuse its number, so
  // pid_ is dropped and no later signal can hit a stranger.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

std::string ChildProcess::readLine(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    // One read can bring several lines: from "a\nb" this returns "a" and keeps "b" for the next
    // call.
    const auto newline = buffered_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd ready{output_, POLLIN, 0};
    // The time left is recomputed on each pass, so output that trickles in without a newline
    // cannot stretch the deadline.
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      throw std::runtime_error("no line of output in time");
    }
    char chunk[512];
    const ssize_t got = read(output_, chunk, sizeof chunk);
    if (got <= 0) throw std::runtime_error("output ended");
    buffered_.append(chunk, static_cast<std::size_t>(got));
  }
}

void ChildProcess::stop() {
  if (!running()) return;
  kill(pid_, SIGTERM);
  // 150 waits of 10 ms; running() also collects the child, so the loop ends soon after it exits.
  for (int i = 0; i < 150 && running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

// /proc is scanned at least once, even with a deadline of zero. Linux cuts the name in stat to 15
// characters, so a longer `name` never matches.
pid_t findChild(pid_t parent, const std::string& name, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  do {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string id = entry.path().filename();
      if (id.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      // A process can end between the listing and the read; it is passed over.
      if (!std::getline(stat, line)) continue;
      // pid (comm) state ppid ...
      const auto open = line.find('(');
      // The name may itself hold spaces or parentheses, so it ends at the last one: "12 (a) b) S
      // 7" gives the name "a) b", state S and parent 7.
      const auto close = line.rfind(')');
      if (open == std::string::npos || close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      char state = 0;
      pid_t ppid = 0;
      rest >> state >> ppid;
      if (ppid == parent && line.substr(open + 1, close - open - 1) == name) {
        return static_cast<pid_t>(std::stol(id));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return -1;
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace bench
