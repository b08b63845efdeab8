// The runner as a user starts it: the built bundle, a separate process, a real window.
#include "crayonia_config.h"
#include "main_loop.h"
#include "process.h"
#include "temp_home.h"
#include "window_icons.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <gdkmm/pixbuf.h>
#include <glib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing_support::commandOutput;
using testing_support::CommandResult;
using testing_support::Process;
using testing_support::runUntil;

// A copy of the bundle in a new folder, optionally with the probe in place of the app.
std::string copyBundle(bool withProbe) {
  // An existing folder as target makes the recursive copy put the bundle's contents straight into
  // it, so the program ends up at copy/crayonia and not one level deeper.
  const fs::path copy = testing_support::makeTemporaryDirectory("bundle");
  fs::copy(BUNDLE_DIR, copy, fs::copy_options::recursive);
  if (withProbe) {
    // The copied bundle already has a file of this name, and without overwrite_existing copy_file
    // would throw instead of replacing it.
    fs::copy_file(PROBE_APP, copy / "lib" / "libapp.so", fs::copy_options::overwrite_existing);
  }
  return copy.string();
}

// The shown windows named Crayonia of one process: tests beside this one open theirs on the
// same display.
std::vector<std::string> windowsNamedCrayonia(pid_t pid) {
  // With --all a window must match both the pid and the name; xdotool otherwise accepts a match of
  // either. The anchors keep out longer titles that merely contain the word. When nothing matches,
  // the output and so the list are empty, which lets callers poll this.
  std::istringstream lines(commandOutput({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                          std::to_string(pid), "--name", "^Crayonia$"}));
  std::vector<std::string> ids;
  for (std::string id; std::getline(lines, id);) {
    if (!id.empty()) ids.push_back(id);
  }
  return ids;
}

// The probe leaves what it was given as JSON in the file named by PROBE_OUT, which is read back
// once the runner has ended. The cases are no word at all, one word, and words with a space,
// leading dashes and a non-ASCII letter, so splitting, option parsing or a change of encoding on
// the way would show.
TEST(Runner, AppReceivesTheWordsAfterTheProgramName) {
  const std::string bundle = copyBundle(true);
  const std::vector<std::vector<std::string>> cases = {{}, {"one"}, {"two words", "--flag", "ü"}};
  for (const auto& words : cases) {
    // A folder for each case, so the output of an earlier case cannot pass for this one's.
    const std::string out = testing_support::makeTemporaryDirectory("probe") + "/out.json";
    std::vector<std::string> argv = {bundle + "/crayonia"};
    argv.insert(argv.end(), words.begin(), words.end());
    Process runner(argv, {{"PROBE_OUT", out}});
    // The exit comes first: the exit status can be asked for only then, and the probe has finished
    // writing its file.
    ASSERT_TRUE(runner.waitForExit()) << "the probe closes its window, which ends the runner";
    EXPECT_EQ(runner.exitStatus(), 0) << runner.errorOutput();

    std::ifstream in(out);
    ASSERT_TRUE(in) << runner.errorOutput();
    const auto received = nlohmann::json::parse(in);
    EXPECT_EQ(received["arguments"].get<std::vector<std::string>>(), words);
    // The expected path lies in the copy, so a path fixed to the folder the bundle was built in
    // would fail here.
    EXPECT_EQ(received["data"].get<std::string>(), bundle + "/data/assets")
        << "the engine finds the app's files beside the executable";
  }
}

TEST(Runner, TwoStartsGiveTwoWindowsOfTheRightSizeEvenFromACopiedBundle) {
  // Both processes run at the same time, so a second start that merely handed over to the first
  // and ended would not pass.
  Process first({std::string(BUNDLE_DIR) + "/crayonia"});
  Process second({copyBundle(false) + "/crayonia"});

  std::vector<std::string> windows;
  ASSERT_TRUE(runUntil(
      [&] {
        // The list is built anew at each poll, as the two windows may appear at different moments.
        // An early exit of either process also ends the wait; the count after it then fails at
        // once, with the error output, instead of after 20 seconds.
        windows = windowsNamedCrayonia(first.pid());
        const auto others = windowsNamedCrayonia(second.pid());
        windows.insert(windows.end(), others.begin(), others.end());
        return windows.size() == 2 || first.exited() || second.exited();
      },
      std::chrono::seconds(20)))
      << first.errorOutput() << second.errorOutput();
  ASSERT_EQ(windows.size(), 2u) << first.errorOutput() << second.errorOutput();
  for (const std::string& id : windows) {
    EXPECT_EQ(commandOutput({"xdotool", "getwindowname", id}), "Crayonia\n");
    EXPECT_NE(commandOutput({"xdotool", "getwindowgeometry", id}).find("Geometry: 1280x720"),
              std::string::npos);
  }
  // The window shows the application icon, found in the bundle, and a class the launcher
  // entry names, so a desktop ties the two together.
  const auto picture = Gdk::Pixbuf::create_from_file(
      std::string(BUNDLE_DIR) + "/data/icons/hicolor/32x32/apps/" + CRAYONIA_APP_ID + ".png");
  GKeyFile* entry = g_key_file_new();
  ASSERT_TRUE(g_key_file_load_from_file(entry, DESKTOP_FILE, G_KEY_FILE_NONE, nullptr));
  gchar* wmClass = g_key_file_get_string(entry, "Desktop Entry", "StartupWMClass", nullptr);
  // A missing key gives null, from which a string must not be built. It becomes an empty class,
  // which then fails to match the class of a window that has one.
  const std::string expectedClass = wmClass ? wmClass : "";
  g_free(wmClass);
  g_key_file_free(entry);
  for (const std::string& id : windows) {
    const auto icons = testing_support::windowIconsOnceSet(id, std::chrono::seconds(10));
    EXPECT_FALSE(icons.empty()) << "the window got no icon";
    // A window can carry its icon in several sizes; the one 32 wide is picked because the picture
    // loaded above is the 32x32 file.
    const auto icon32 =
        std::find_if(icons.begin(), icons.end(), [](const auto& icon) { return icon.width == 32; });
    ASSERT_NE(icon32, icons.end()) << "the window has no 32 px icon; it has " << icons.size();
    EXPECT_LE(testing_support::iconDifference(*icon32, picture), 1);
    EXPECT_EQ(testing_support::windowClass(id), expectedClass);
    // What a window manager keeps the window from going below.
    EXPECT_NE(commandOutput({"xprop", "-id", id, "WM_NORMAL_HINTS"})
                  .find("program specified minimum size: 720 by 540"),
              std::string::npos);
  }
  EXPECT_EQ(first.errorOutput().find("could not start"), std::string::npos);
  EXPECT_EQ(second.errorOutput().find("could not start"), std::string::npos);
}

// What the runner answers itself: printed, exit status 0, no window, the app not started.
TEST(Runner, VersionAndHelpArePrintedWithoutStartingTheApp) {
  // One start of the runner: the words after the program name, variables added to its environment,
  // and pieces of text that must each occur somewhere in the output.
  struct Case {
    std::vector<std::string> words;
    std::map<std::string, std::string> environment;
    std::vector<std::string> expected;
  };
  const std::string version = std::string("Crayonia ") + CRAYONIA_VERSION + "\n";
  // The cases also settle position and precedence: --version counts after another word, and -h
  // wins over a --version that stands before it.
  const std::vector<Case> cases = {
      {{"--version"}, {}, {version}},
      {{"a word", "--version"}, {}, {version}},
      {{"--help"}, {{"LANG", "en_US.UTF-8"}}, {"Usage: crayonia", "--help", "--version"}},
      {{"--version", "-h"}, {{"LANG", "en_US.UTF-8"}}, {"Usage: crayonia"}},
      {{"--help"}, {{"LANG", "vi_VN.UTF-8"}}, {"Cách dùng: crayonia", "Tùy chọn", "--version"}},
      // A terminal that cannot show Vietnamese gets English.
      {{"--help"}, {{"LANG", "vi_VN"}}, {"Usage: crayonia"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {std::string(BUNDLE_DIR) + "/crayonia"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    const CommandResult result =
        testing_support::runCommand(argv, c.environment, std::chrono::seconds(20));
    EXPECT_EQ(result.status, 0) << c.words.front() << ": " << result.errors;
    for (const std::string& part : c.expected) {
      EXPECT_NE(result.output.find(part), std::string::npos)
          << c.words.front() << " printed: " << result.output;
    }
    // A question mark is what a letter becomes when the output's character set lacks it. The check
    // covers the whole output, so the help text itself can contain no question mark in either
    // language.
    EXPECT_EQ(result.output.find("?"), std::string::npos) << result.output;
  }
}

// GTK's theme is read once before the first frame, in the variant the desktop asks for: read
// light and switched to dark by the app, it was read twice.
TEST(Runner, GtkReadsItsThemeInTheDesktopsVariantFirst) {
  const std::string bundle = copyBundle(true);
  // Two opposite settings, so a runner that ignored the desktop and used one fixed variant would
  // fail one of them.
  for (const char* scheme : {"prefer-dark", "default"}) {
    SCOPED_TRACE(scheme);
    const std::string config = testing_support::makeTemporaryDirectory("config");
    std::filesystem::create_directories(config + "/glib-2.0/settings");
    // GSettings' keyfile backend reads this path under XDG_CONFIG_HOME. The group is the schema's
    // path, and the value is GVariant text, hence the inner quotes. The stream is a temporary that
    // closes at the end of the statement, so the file is complete before the runner starts.
    std::ofstream(config + "/glib-2.0/settings/keyfile")
        << "[org/gnome/desktop/interface]\ncolor-scheme='" << scheme << "'\n";
    const std::string out = testing_support::makeTemporaryDirectory("probe") + "/out.json";
    Process runner(
        {bundle + "/crayonia"},
        {{"PROBE_OUT", out}, {"GSETTINGS_BACKEND", "keyfile"}, {"XDG_CONFIG_HOME", config}});
    ASSERT_TRUE(runner.waitForExit());
    std::ifstream in(out);
    ASSERT_TRUE(in) << runner.errorOutput();
    const auto toolkit = nlohmann::json::parse(in)["toolkit"];
    // "prefer-dark" must give true and "default" false.
    EXPECT_EQ(toolkit["preferDark"].get<bool>(), std::string(scheme) == "prefer-dark");
    EXPECT_FALSE(toolkit["classDefault"].get<bool>()) << "the class's default is put back";
  }
}

// A GL driver costs the start tens of MB and ms, and nothing draws with it.
TEST(Runner, TheAppRunsWithoutLoadingAGraphicsDriver) {
  const std::string home = testing_support::makeTemporaryDirectory("runner-home");
  // The XDG variables are set along with HOME because they outrank it: one inherited from the
  // test's environment would lead the app to folders outside this home.
  Process app({std::string(BUNDLE_DIR) + "/crayonia"}, {{"HOME", home},
                                                        {"XDG_DATA_HOME", home + "/data"},
                                                        {"XDG_CACHE_HOME", home + "/cache"},
                                                        {"XDG_CONFIG_HOME", home + "/config"}});
  // Waiting for the window means the libraries needed to show it are loaded by the time the maps
  // are read.
  ASSERT_TRUE(runUntil([&] { return windowsNamedCrayonia(app.pid()).size() == 1; },
                       std::chrono::seconds(20)))
      << app.errorOutput();
  std::ifstream maps("/proc/" + std::to_string(app.pid()) + "/maps");
  // Files in /proc report a size of 0, so the text is read to its end rather than by size. The
  // extra parentheses keep the line from being parsed as a function declaration.
  const std::string mapped((std::istreambuf_iterator<char>(maps)),
                           std::istreambuf_iterator<char>());
  // Proves the maps were really read: from an unreadable file the text would be empty, and the
  // search for drivers below would pass without having looked at anything.
  ASSERT_NE(mapped.find("libgtk-3"), std::string::npos) << "the maps of the running app";
  // Parts of file names, matched anywhere in the maps: "libGL" also finds libGLX and
  // libGLdispatch, and "_dri.so" finds a driver whatever its prefix.
  for (const char* driver : {"libGL", "libEGL", "_dri.so", "libLLVM"}) {
    EXPECT_EQ(mapped.find(driver), std::string::npos) << driver << " is loaded";
  }
}

}  // namespace
