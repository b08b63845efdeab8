// The developer log: error lines always, informational lines only when switched on.
//
// Each line is headed with its level and the class name of the object that writes it:
// "Error: NewestImageController: getNewestImage - error: ...".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace devlog {

enum class Level { Info, Error };

struct Record {
  Level level;
  std::string className;
  std::string text;
};

// The class name without namespaces or template arguments, e.g. "HomeController".
std::string className(const std::type_info& type);
std::string className(std::type_index type);
template <typename T>
std::string classNameOf(const T& object) {
  return className(typeid(object));
}

// Informational lines are off in the delivered build.
bool infoEnabled();
void setInfoEnabled(bool enabled);

void error(std::string_view className, std::string_view text);
void info(std::string_view className, std::string_view text);

// With an object: the heading is the object's class name.
template <typename T>
  requires(!std::is_convertible_v<const T&, std::string_view>)
void error(const T& self, std::string_view text) {
  error(std::string_view(classNameOf(self)), text);
}
template <typename T>
  requires(!std::is_convertible_v<const T&, std::string_view>)
void info(const T& self, std::string_view text) {
  if (infoEnabled()) info(std::string_view(classNameOf(self)), text);
}

// The whole line as written, e.g. "Error: HomeController: text".
std::string format(const Record& record);

// Receives every record written while it lives, instead of standard error.
class ScopedSink {
 public:
  explicit ScopedSink(std::function<void(const Record&)> sink);
  ~ScopedSink();
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;

 private:
  std::function<void(const Record&)> previous_;
};

}  // namespace devlog
