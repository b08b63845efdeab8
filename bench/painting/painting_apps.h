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

enum class DisplaySystem { X11, Wayland };

// What every program gets: its display, a home and a session bus of its own. On Wayland the
// program is a client of GNOME's compositor (mutter) nested on the X display, whose output
// window there shows what the compositor shows.
class AppSession {
 public:
  AppSession(const std::string& prefix, const std::string& displayName, int width = 1280,
             int height = 800, DisplaySystem system = DisplaySystem::X11);
  const XDisplay& display() const { return display_; }
  const std::map<std::string, std::string>& environment() const { return environment_; }
  const std::filesystem::path& home() const { return home_.path(); }
  DisplaySystem system() const { return compositor_ ? DisplaySystem::Wayland : DisplaySystem::X11; }
  // What composes the picture the display shows: the X server, or the Wayland compositor.
  pid_t compositorPid() const;
  // The window on the X display that shows program `pid`'s frames: its own top-level window on
  // X11, the compositor's output on Wayland; waits for it up to `deadline`.
  std::optional<Window> windowOf(pid_t pid, std::chrono::milliseconds deadline) const;

 private:
  TemporaryDirectory home_;
  XDisplay display_;
  std::map<std::string, std::string> environment_;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> compositor_;  // Wayland only
};

class PaintingApp {
 public:
  virtual ~PaintingApp() = default;
  virtual const char* name() const = 0;
  virtual pid_t pid() const = 0;
  // Where the program's frames are shown (see AppSession::windowOf).
  virtual Window window() const = 0;
  // Where strokes go, in window coordinates: inside the canvas, clear of anything over it.
  virtual Rect strokeArea() const = 0;
  virtual const AppSession& session() const = 0;
  const XDisplay& display() const { return session().display(); }
};

struct CrayoniaPaths {
  std::string bundle;            // the folder holding the runner
  std::string catalogueBuilder;  // programs of the stand-in catalogue
  std::string catalogueServer;
  std::string pictures;  // SVG clip art the catalogue is made from
};

// Crayonia against a stand-in catalogue made for it, on the paint screen of the first picture
// of Newest.
std::unique_ptr<PaintingApp> startCrayonia(const CrayoniaPaths& paths, const std::string& display,
                                           DisplaySystem system = DisplaySystem::X11);
// KolourPaint on its new blank picture with its default tool; none when it is not installed.
std::unique_ptr<PaintingApp> startKolourPaint(const std::string& display);
// GNOME's Drawing on its new blank picture with its default tool (the pencil); none when it is
// not installed.
std::unique_ptr<PaintingApp> startDrawing(const std::string& display, DisplaySystem system);

}  // namespace bench
