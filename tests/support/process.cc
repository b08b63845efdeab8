/*
 * Runs child processes through GLib, either beside the test or to their end in one blocking call.
 * A Process learns of its child's exit, and gets the error text, in a callback that runs while the
 * main loop is iterated. So exited() and errorOutput() change during waitForExit or another run of
 * the loop, not by time passing alone.
 */
#include "process.h"

#include "main_loop.h"

#include <stdexcept>
#include <string>

namespace testing_support {

Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& environment) {
  // Standard error alone is piped; standard output goes where the test's own goes.
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_PIPE);
  for (const auto& [name, value] : environment) {
    g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
  }
  std::vector<const gchar*> words;
  for (const std::string& word : argv) words.push_back(word.c_str());
  words.push_back(nullptr);
  GError* error = nullptr;
  process_ = g_subprocess_launcher_spawnv(launcher, words.data(), &error);
  g_object_unref(launcher);
  if (!process_) {
    std::string reason = error->message;
    g_error_free(error);
    throw std::runtime_error("Cannot start " + argv.front() + ": " + reason);
  }
  g_subprocess_communicate_utf8_async(
      process_, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<Process*>(data);
        gchar* errors = nullptr;
        g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, nullptr, &errors,
                                             nullptr);
        if (errors) self->errorOutput_ = errors;
        g_free(errors);
        self->exited_ = true;
      },
      this);
}

Process::~Process() {
  if (!exited_) {
    kill();
    // The callback started in the constructor writes to this object, so the loop runs here to let
    // it finish before the members are gone.
    waitForExit();
  }
  g_object_unref(process_);
}

bool Process::waitForExit(std::chrono::milliseconds deadline) {
  return runUntil([this] { return exited_; }, deadline);
}

int Process::pid() const {
  const gchar* id = g_subprocess_get_identifier(process_);
  // GLib gives no identifier once the process has exited; this returns -1 then, where id() throws.
  return id ? std::stoi(id) : -1;
}

int Process::exitStatus() const {
  // Valid after the exit, so call waitForExit first.
  return g_subprocess_get_exit_status(process_);
}

int Process::id() const {
  const gchar* identifier = g_subprocess_get_identifier(process_);
  if (!identifier) throw std::runtime_error("the process has exited");
  return std::stoi(identifier);
}

void Process::kill() {
  g_subprocess_force_exit(process_);
}

void Process::signal(int number) {
  g_subprocess_send_signal(process_, number);
}

std::string commandOutput(const std::vector<std::string>& argv) {
  std::vector<gchar*> words;
  for (const std::string& word : argv) words.push_back(const_cast<gchar*>(word.c_str()));
  words.push_back(nullptr);
  gchar* out = nullptr;
  // Blocks without running the main loop and has no deadline. A command that cannot be started
  // leaves out null, which gives the same empty text as one that prints nothing.
  g_spawn_sync(nullptr, words.data(), nullptr,
               GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr,
               &out, nullptr, nullptr, nullptr);
  std::string text = out ? out : "";
  g_free(out);
  return text;
}

}  // namespace testing_support
