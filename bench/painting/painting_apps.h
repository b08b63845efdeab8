// The painting programs a benchmark drives, each started fresh on its own display with a home
// and session bus of its own, and left on a canvas ready for strokes.
#pragma once

#include "child_process.h"
#include "x_display.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace bench {

// A new directory under the system's temporary one, removed with everything in it.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const std::string& prefix);
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// What every program gets: its display, a home and a session bus of its own.
class AppSession {
 public:
  AppSession(const std::string& prefix, const std::string& displayName, int width = 1280,
             int height = 800);
  const XDisplay& display() const { return display_; }
  const std::map<std::string, std::string>& environment() const { return environment_; }
  const std::filesystem::path& home() const { return home_.path(); }

 private:
  TemporaryDirectory home_;
  XDisplay display_;
  std::map<std::string, std::string> environment_;
  std::unique_ptr<ChildProcess> bus_;
};

class PaintingApp {
 public:
  virtual ~PaintingApp() = default;
  virtual const char* name() const = 0;
  virtual pid_t pid() const = 0;
  virtual Window window() const = 0;
  // Where strokes go, in window coordinates: inside the canvas, clear of anything over it.
  virtual Rect strokeArea() const = 0;
  virtual const XDisplay& display() const = 0;
};

struct CrayoniaPaths {
  std::string bundle;            // the folder holding the runner
  std::string catalogueBuilder;  // programs of the stand-in catalogue
  std::string catalogueServer;
  std::string pictures;  // SVG clip art the catalogue is made from
};

// Crayonia against a stand-in catalogue made for it, on the paint screen of the first picture
// of Newest.
std::unique_ptr<PaintingApp> startCrayonia(const CrayoniaPaths& paths, const std::string& display);
// KolourPaint on its new blank picture with its default tool; none when it is not installed.
std::unique_ptr<PaintingApp> startKolourPaint(const std::string& display);

}  // namespace bench
