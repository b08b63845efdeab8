/*
 * Formats log records and passes them to one replaceable sink, at first standard error. Errors
 * reach it unconditionally, informational records only while the switch is on. Switch and sink
 * live in one shared state without a lock; a scoped sink swaps itself in and later puts the
 * previous one back.
 */
#include "log/developer_log.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace devlog {
namespace {

void writeToStandardError(const Record& record) {
  std::string line = format(record);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

struct State {
  bool info = false;
  std::function<void(const Record&)> sink = writeToStandardError;
};

// The log is one of the process's few shared instances; it is only used on the UI thread.
State& state() {
  static State instance;
  return instance;
}

}  // namespace

std::string className(const std::type_info& type) {
  return className(std::type_index(type));
}

std::string className(std::type_index type) {
  int status = 0;
  // The demangler allocates with malloc, hence free; if it fails, the raw type name is used.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Arguments go first: in a::B<c::D> the last "::" lies inside them, and cutting there would
  // leave "D>".
  if (auto angle = name.find('<'); angle != std::string::npos) name.erase(angle);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

void error(std::string_view className, std::string_view text) {
  state().sink(Record{Level::Error, std::string(className), std::string(text)});
}

void info(std::string_view className, std::string_view text) {
  if (!state().info) return;
  state().sink(Record{Level::Info, std::string(className), std::string(text)});
}

bool infoEnabled() {
  return state().info;
}
void setInfoEnabled(bool enabled) {
  state().info = enabled;
}

std::string format(const Record& record) {
  std::string line = record.level == Level::Error ? "Error: " : "Info: ";
  line += record.className;
  line += ": ";
  line += record.text;
  return line;
}

ScopedSink::ScopedSink(std::function<void(const Record&)> sink)
    : previous_(std::exchange(state().sink, std::move(sink))) {}

ScopedSink::~ScopedSink() {
  // Nested sinks must end in reverse order, or one that has already ended is put back.
  state().sink = std::move(previous_);
}

}  // namespace devlog
