/*
 * Brings up each program to be measured in a session of its own and finds the rectangle of its
 * window where strokes may go. A session is a temporary home, an X display, a message bus and, on
 * Wayland, a nested mutter; its environment is handed to the processes started in it. The app
 * constructors do all the waiting: they start the program, find its window, and read pixels until
 * the canvas shows. An app object that exists is therefore ready to be drawn on, and a step that
 * fails or takes too long throws.
 */
#include "painting_apps.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace bench {
namespace {

using namespace std::chrono_literals;

// Points all of a program's personal folders into `home`, so that a run neither reads nor changes
// the user's own settings. The runtime folder is open to its owner alone, as the XDG rules
// require.
std::map<std::string, std::string> homeEnvironment(const std::filesystem::path& home,
                                                   const std::string& display) {
  std::filesystem::create_directories(home / "run");
  std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
  return {{"HOME", home},
          {"XDG_DATA_HOME", home / "data"},
          {"XDG_CACHE_HOME", home / "cache"},
          {"XDG_CONFIG_HOME", home / "config"},
          {"XDG_RUNTIME_DIR", home / "run"},
          {"DISPLAY", display},
          {"LANG", "C.UTF-8"},
          {"NO_AT_BRIDGE", "1"}};
}

// The app under test, with the catalogue server it reads from. Its constructor builds the
// catalogue, serves it, starts the app and clicks through to the paint screen, in that order, as
// each step needs the one before.
class Crayonia : public PaintingApp {
 public:
  Crayonia(const CrayoniaPaths& paths, const std::string& displayName, DisplaySystem system)
      : session_("crayonia-bench", displayName, 1280, 800, system) {
    const std::filesystem::path catalogue = session_.home() / "catalogue";
    ChildProcess builder({paths.catalogueBuilder, "--source", paths.pictures, "--out",
                          catalogue.string(), "--min-per-book", "2"});
    // running() turns false once the builder has ended, and only then may the server read the
    // catalogue. On a timeout the throw destroys `builder`, which stops it.
    for (auto end = std::chrono::steady_clock::now() + 120s; builder.running();) {
      if (std::chrono::steady_clock::now() > end) throw std::runtime_error("builder hangs");
      std::this_thread::sleep_for(50ms);
    }
    // Port 0 lets the system choose a free port, so runs side by side cannot clash; the port is
    // learnt from the line the server prints.
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{paths.catalogueServer, "--catalogue", catalogue.string(), "--port",
                                 "0"},
        session_.environment(), true);
    const std::string ready = server_->readLine(20s);  // "... at http://127.0.0.1:PORT/"
    // The root is what follows the last space. Without a space, npos + 1 is 0 and the whole line
    // is taken.
    const std::string root = ready.substr(ready.rfind(' ') + 1);
    auto environment = session_.environment();
    environment["CRAYONIA_SERVER_ROOT"] = root;
    app_ = std::make_unique<ChildProcess>(std::vector<std::string>{paths.bundle + "/crayonia"},
                                          environment);
    const XDisplay& x = session_.display();
    // On Wayland the process id plays no part: the window found is the compositor's, and pixels
    // and clicks go through it.
    const std::optional<Window> window = session_.windowOf(app_->pid(), 30s);
    if (!window) throw std::runtime_error("Crayonia shows no window");
    window_ = *window;
    // The first tile of Newest shows its coloured preview; a click opens the paint screen.
    if (!x.waitForPixels(
            window_, [](const WindowPixels& p) { return p.colours({40, 140, 240, 300}) > 12; },
            30s)) {
      throw std::runtime_error("Newest shows no picture");
    }
    // The grey at the left edge is tested before drawingArea runs, because drawingArea walks
    // outward from that very pixel. More than one colour inside means that the picture has been
    // drawn, not just its empty frame.
    const Colour body{0xEE, 0xEE, 0xEE};
    auto paintScreenShown = [&](const WindowPixels& p) {
      return p.at(8, p.height() / 2) == body && p.colours(drawingArea(p)) > 1;
    };
    // A compositor that is still placing the window as the click comes (mutter maximizes a
    // window that nearly fills the screen) passes it on to no window: it is clicked again.
    bool opened = false;
    // At most six clicks, each given 5 s to show the paint screen; a click that worked ends the
    // loop, so the open screen is not clicked again.
    for (int attempt = 0; attempt < 6 && !opened; ++attempt) {
      x.click(window_, 160, 320);
      opened = x.waitForPixels(window_, paintScreenShown, 5s);
    }
    if (!opened) throw std::runtime_error("the paint screen does not show the picture");
    // A fresh snapshot, since waitForPixels reports only whether the screen came. A drawing area
    // 1000 by 700 at (100, 50) gives strokes the 800 by 420 at (200, 120).
    const WindowPixels shown = x.pixels(window_);
    const Rect drawing = drawingArea(shown);
    // Clear of the edges, and of the stroke-width panel over the bottom of the canvas.
    area_ = {drawing.x + drawing.width / 10, drawing.y + drawing.height / 10,
             drawing.width * 8 / 10, drawing.height * 6 / 10};
  }
  const char* name() const override { return "crayonia"; }
  pid_t pid() const override { return app_->pid(); }
  Window window() const override { return window_; }
  Rect strokeArea() const override { return area_; }
  const AppSession& session() const override { return session_; }

 private:
  // The drawing area: what is not the grey body, from the body's left edge across the middle
  // of the window and down the body's extent at its left edge.
  static Rect drawingArea(const WindowPixels& p) {
    // In a window 800 high the walk starts at (8, 400). Grey from row 60 to row 739 gives top 60
    // and bottom 739; if the first other colour on row 400 is at column 100 and the last before
    // grey at 1099, the result is {100, 60, 999, 679}. A middle row that is all grey gives a width
    // of 0.
    const Colour body{0xEE, 0xEE, 0xEE};
    const int middle = p.height() / 2;
    int top = middle;
    while (top > 0 && p.at(8, top - 1) == body) --top;
    int bottom = middle;
    while (bottom + 1 < p.height() && p.at(8, bottom + 1) == body) ++bottom;
    int left = 8;
    while (left < p.width() - 1 && p.at(left, middle) == body) ++left;
    // Up to the body again: beyond it, a wide window shows the palette.
    int right = left;
    while (right + 1 < p.width() && p.at(right + 1, middle) != body) ++right;
    return {left, top, right - left, bottom - top};
  }

  // Members are destroyed in reverse order, so the app ends first, then its server, and the
  // session they both run in last.
  AppSession session_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> app_;
  Window window_ = 0;
  Rect area_;
};

// A peer that opens on a new blank picture with its default tool: strokes go inside the
// picture's white.
class BlankPictureApp : public PaintingApp {
 public:
  // Only the pointer `name` is kept, so it must outlive the object; the subclasses pass string
  // literals. No program runs yet: pid() may be called only after start().
  BlankPictureApp(const char* name, const std::string& displayName, DisplaySystem system)
      : name_(name), session_(std::string(name) + "-bench", displayName, 1280, 800, system) {}
  const char* name() const override { return name_; }
  pid_t pid() const override { return app_->pid(); }
  Window window() const override { return window_; }
  Rect strokeArea() const override { return area_; }
  const AppSession& session() const override { return session_; }

 protected:
  // Called from the subclass constructors rather than this one, so that a subclass can first write
  // the settings its program reads at start.
  void start(const std::string& program, const std::map<std::string, std::string>& environment) {
    app_ = std::make_unique<ChildProcess>(std::vector<std::string>{program}, environment);
    const XDisplay& x = session_.display();
    const std::optional<Window> window = session_.windowOf(app_->pid(), 30s);
    if (!window) throw std::runtime_error(std::string(name_) + " shows no window");
    window_ = *window;
    // The predicate leaves the block it last measured here, so the canvas that passed the test is
    // the one used below. Asking for more than 150 pixels each way keeps small white fields and a
    // half-drawn window from passing.
    Rect canvas;
    if (!x.waitForPixels(
            window_,
            [&](const WindowPixels& p) {
              canvas = p.largestWhiteBlock();
              return canvas.width > 150 && canvas.height > 150;
            },
            30s)) {
      throw std::runtime_error(std::string(name_) + " shows no blank picture");
    }
    // Four pixels in from each side, clear of the canvas border: 400 by 300 at (10, 20) becomes
    // 392 by 292 at (14, 24).
    area_ = {canvas.x + 4, canvas.y + 4, canvas.width - 8, canvas.height - 8};
  }

  const char* name_;
  AppSession session_;
  std::unique_ptr<ChildProcess> app_;
  Window window_ = 0;
  Rect area_;
};

// Needs no settings of its own, and is run on X11 only.
class KolourPaint : public BlankPictureApp {
 public:
  explicit KolourPaint(const std::string& displayName)
      : BlankPictureApp("kolourpaint", displayName, DisplaySystem::X11) {
    start("kolourpaint", session_.environment());
  }
};

// GNOME's painting program, written in Python on GTK 3: the peer on GNOME's own session.
class Drawing : public BlankPictureApp {
 public:
  Drawing(const std::string& displayName, DisplaySystem system)
      : BlankPictureApp("drawing", displayName, system) {
    // The version it was last run at, so that it asks nothing at its start.
    const std::filesystem::path settings = session_.home() / "config" / "glib-2.0" / "settings";
    // GLib's keyfile backend reads glib-2.0/settings/keyfile under XDG_CONFIG_HOME, which
    // homeEnvironment sets to this same `config` folder.
    std::filesystem::create_directories(settings);
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // program starts.
    std::ofstream(settings / "keyfile")
        << "[com/github/maoschanz/drawing]\nlast-version='" << installedVersion() << "'\n";
    auto environment = session_.environment();
    environment["GSETTINGS_BACKEND"] = "keyfile";
    start("drawing", environment);
  }

 private:
  // "1.0.2" of the package's "1.0.2-1".
  static std::string installedVersion() {
    // dpkg's status file holds one block per package, with the Package line ahead of its Version.
    // The whole line is compared, so a package whose name merely begins with "drawing" does not
    // match.
    std::ifstream status("/var/lib/dpkg/status");
    bool inDrawing = false;
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Package: ", 0) == 0) inDrawing = line == "Package: drawing";
      if (inDrawing && line.rfind("Version: ", 0) == 0) {
        const std::string version = line.substr(9);
        return version.substr(0, version.find('-'));
      }
    }
    // Reached when there is no dpkg status file or the package is not listed in it, as when the
    // program was installed another way.
    return "0.0.0";
  }
};

}  // namespace

// A nested mutter whose window fills its X display now and then misplaces the pointer: the
// display is larger than the compositor's output.
constexpr int kAroundOutput = 160;

// The order matters: the bus needs the home and display in its environment, and the compositor
// needs the bus address. On Wayland an output of 1280 by 800 sits on a display of 1440 by 960.
AppSession::AppSession(const std::string& prefix, const std::string& displayName, int width,
                       int height, DisplaySystem system)
    : home_(prefix),
      display_(displayName, width + (system == DisplaySystem::Wayland ? kAroundOutput : 0),
               height + (system == DisplaySystem::Wayland ? kAroundOutput : 0)) {
  environment_ = homeEnvironment(home_.path(), display_.name());
  // --nofork keeps the daemon as the direct child, so that stopping bus_ ends it. Reading the
  // printed address also waits until the bus is up.
  bus_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"},
      environment_, true);
  environment_["DBUS_SESSION_BUS_ADDRESS"] = bus_->readLine(10s);
  if (system == DisplaySystem::X11) return;

  // A copy, so that mutter's own setting does not reach the programs started later from
  // environment_.
  auto environment = environment_;
  environment["MUTTER_DEBUG_DUMMY_MODE_SPECS"] =
      std::to_string(width) + "x" + std::to_string(height);
  compositor_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"mutter", "--nested", "--wayland", "--no-x11",
                               "--wayland-display=wayland-0", "--sm-disable"},
      environment);
  const std::filesystem::path socket = home_.path() / "run" / "wayland-0";
  // The socket's appearance shows that clients can connect. A compositor that has already died
  // ends the wait at once instead of after 30 s.
  for (auto end = std::chrono::steady_clock::now() + 30s; !std::filesystem::exists(socket);) {
    if (std::chrono::steady_clock::now() > end || !compositor_->running()) {
      throw std::runtime_error("mutter did not start on " + display_.name());
    }
    std::this_thread::sleep_for(50ms);
  }
  // Set only now, so that mutter itself starts as a client of the X display. DISPLAY stays set as
  // well, so GTK is told to take Wayland.
  environment_["WAYLAND_DISPLAY"] = "wayland-0";
  environment_["GDK_BACKEND"] = "wayland";
}

// The process whose CPU time counts as the display's share: mutter on Wayland, the X server
// otherwise.
pid_t AppSession::compositorPid() const {
  return compositor_ ? compositor_->pid() : display_.serverPid();
}

// Under the compositor an app's windows are not X windows, so `pid` is unused and the largest
// window on the display, mutter's own, stands for the app.
std::optional<Window> AppSession::windowOf(pid_t pid, std::chrono::milliseconds deadline) const {
  if (!compositor_) return display_.windowOf(pid, deadline);
  return display_.largestWindow(deadline);
}

TemporaryDirectory::TemporaryDirectory(const std::string& prefix) {
  // mkdtemp replaces the six X's in place, so afterwards `pattern` is the path of the new folder.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // The overload with an error code does not throw on a file that cannot be removed; a throw from
  // a destructor would end the benchmark.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::unique_ptr<PaintingApp> startCrayonia(const CrayoniaPaths& paths, const std::string& display,
                                           DisplaySystem system) {
  return std::make_unique<Crayonia>(paths, display, system);
}

// Null means only that the program is not on PATH, which lets the caller try another peer. One
// that is installed but fails to start or show its canvas throws.
std::unique_ptr<PaintingApp> startKolourPaint(const std::string& display) {
  if (!onPath("kolourpaint")) return nullptr;
  return std::make_unique<KolourPaint>(display);
}

std::unique_ptr<PaintingApp> startDrawing(const std::string& display, DisplaySystem system) {
  if (!onPath("drawing")) return nullptr;
  return std::make_unique<Drawing>(display, system);
}

}  // namespace bench
