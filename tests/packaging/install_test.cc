// `cmake --install` into a temporary prefix, and the installed tree used as a user would: the
// launcher's program started from it, moved elsewhere, and read by the desktop's tools.
#include "crayonia_config.h"
#include "main_loop.h"
#include "process.h"
#include "temp_home.h"
#include "window_icons.h"

#include <gdkmm/pixbuf.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing_support::CommandResult;
using testing_support::Process;
using testing_support::runCommand;

const std::string kAppId = CRAYONIA_APP_ID;

// A file that cannot be read and a key that is missing both give "". The checks that build a path
// from the value then fail: "bin" joined with "" names a folder, not a regular file.
std::string desktopEntryValue(const fs::path& file, const char* key) {
  GKeyFile* entry = g_key_file_new();
  std::string value;
  if (g_key_file_load_from_file(entry, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* text = g_key_file_get_string(entry, "Desktop Entry", key, nullptr);
    value = text ? text : "";
    g_free(text);
  }
  g_key_file_free(entry);
  return value;
}

// Splits at white space only and knows nothing of quotes; blank text gives an empty list.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> found;
  for (std::string word; in >> word;) found.push_back(word);
  return found;
}

struct Installation {
  fs::path prefix;
  CommandResult result;
};

// One installation for all the tests of the program.
const Installation& installation() {
  // The first caller runs the installation and the others get the kept result, a failed one too.
  // The tests share this tree, so they must not change it; the one that replaces a library works
  // on a copy.
  static const Installation installed = [] {
    const fs::path prefix = fs::path(testing_support::makeTemporaryDirectory("install")) / "usr";
    return Installation{
        prefix, runCommand({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix.string()})};
  }();
  return installed;
}

class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test's body from running, so each test reports the output
    // of the failed installation instead of a list of absent files.
    ASSERT_EQ(installation().result.status, 0)
        << installation().result.output << installation().result.errors;
  }
  static const fs::path& prefix() { return installation().prefix; }
};

// The paths are relative to the prefix. The icons follow the hicolor theme's layout, in which the
// folder names the size: 48 gives "48x48/apps".
TEST_F(InstalledTree, HoldsEveryPartWhereTheDesktopLooks) {
  std::vector<std::string> expected = {
      "bin/crayonia",
      "lib/crayonia/libui_engine.so",
      "lib/crayonia/libapp.so",
      "lib/crayonia/liburl_launcher_plugin.so",
      "share/crayonia/app_info.json",
      "share/crayonia/assets/images/default_image.png",
      "share/crayonia/assets/images/logo_1.png",
      "share/crayonia/assets/images/colour_picker_icon.png",
      "share/crayonia/assets/icons/hicolor/24x24/actions/crayonia-brush-symbolic.symbolic.png",
      "share/applications/" + kAppId + ".desktop",
      "share/metainfo/" + kAppId + ".metainfo.xml",
      "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
      "share/icons/hicolor/symbolic/apps/" + kAppId + "-symbolic.svg",
      "bin/crayonia-catalogue-server",
      "bin/crayonia-catalogue-builder",
      "lib/systemd/system/crayonia-catalogue.service",
  };
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string side = std::to_string(size);
    expected.push_back("share/icons/hicolor/" + side + "x" + side + "/apps/" + kAppId + ".png");
  }
  for (const std::string& part : expected) {
    EXPECT_TRUE(fs::is_regular_file(prefix() / part)) << part;
  }
  // Opens a few of the icons to see that the picture really has the size its folder promises.
  for (int size : {16, 48, 256}) {
    const std::string side = std::to_string(size);
    const auto icon = Gdk::Pixbuf::create_from_file(
        prefix() / ("share/icons/hicolor/" + side + "x" + side + "/apps/" + kAppId + ".png"));
    EXPECT_EQ(icon->get_width(), size);
    EXPECT_EQ(icon->get_height(), size);
  }

  // The launcher entry starts a program of the tree and shows an icon of it.
  const fs::path entry = prefix() / "share/applications" / (kAppId + ".desktop");
  // The whole value of Exec is taken as a file name under bin, so this also expects an entry
  // without arguments: "crayonia %u" would not be found.
  EXPECT_TRUE(fs::is_regular_file(prefix() / "bin" / desktopEntryValue(entry, "Exec")));
  const std::string icon = desktopEntryValue(entry, "Icon");
  EXPECT_TRUE(fs::is_regular_file(prefix() / "share/icons/hicolor/scalable/apps" / (icon + ".svg")))
      << icon;
}

TEST_F(InstalledTree, IsAValidSoftwareCentreEntryAndServiceUnit) {
  // The metainfo, its launcher entry and its icon, read together as a software centre would.
  const CommandResult tree = runCommand({"appstreamcli", "validate-tree", "--no-net", prefix()});
  EXPECT_EQ(tree.status, 0) << tree.output << tree.errors;

  const fs::path unit = prefix() / "lib/systemd/system/crayonia-catalogue.service";
  const CommandResult verified = runCommand({"systemd-analyze", "verify", "--man=no", unit});
  EXPECT_EQ(verified.status, 0) << verified.output << verified.errors;
  // The tool can print warnings and still end with status 0, so its messages are searched too, by
  // the name of the unit, since it may also speak of other units on the system.
  EXPECT_EQ(verified.errors.find("crayonia-catalogue"), std::string::npos) << verified.errors;

  // The server it starts is the installed one, on this machine only.
  std::ifstream in(unit);
  std::string execStart;
  for (std::string line; std::getline(in, line);) {
    // "ExecStart=" is 10 characters long, so the rest of the line is the command.
    if (line.starts_with("ExecStart=")) execStart = line.substr(10);
  }
  const std::vector<std::string> command = words(execStart);
  ASSERT_FALSE(command.empty());
  // The unit must name the server by its full path under the prefix given at installation.
  EXPECT_EQ(command[0], (prefix() / "bin/crayonia-catalogue-server").string());
  const auto host = std::find(command.begin(), command.end(), "--host");
  ASSERT_NE(host, command.end());
  // Host and address must be two separate words, and an address must follow; both checks come
  // before the iterator is moved on and read.
  ASSERT_NE(host + 1, command.end());
  EXPECT_EQ(*(host + 1), "127.0.0.1");
}

TEST_F(InstalledTree, MovedElsewhereFindsItsPartsBesideItself) {
  const fs::path moved = fs::path(testing_support::makeTemporaryDirectory("moved")) / "opt";
  // The first tree stays where it was, so a program that still looked there would find its files
  // and run; only the data path compared at the end shows which tree was used.
  fs::copy(prefix(), moved, fs::copy_options::recursive);
  // The probe takes the place of the real app because it writes down what it received and then
  // closes its window.
  fs::copy_file(PROBE_APP, moved / "lib/crayonia/libapp.so", fs::copy_options::overwrite_existing);
  const std::string out = testing_support::makeTemporaryDirectory("probe") + "/out.json";

  Process runner({(moved / "bin/crayonia").string(), "a word"}, {{"PROBE_OUT", out}});
  ASSERT_TRUE(runner.waitForExit()) << "the probe closes its window, which ends the runner";
  EXPECT_EQ(runner.exitStatus(), 0) << runner.errorOutput();
  std::ifstream in(out);
  ASSERT_TRUE(in) << runner.errorOutput();
  const auto received = nlohmann::json::parse(in);
  // One element: the space must not split the argument on its way through the runner to the app.
  EXPECT_EQ(received["arguments"], nlohmann::json::array({"a word"}));
  EXPECT_EQ(received["data"].get<std::string>(), (moved / "share/crayonia/assets").string());
}

TEST_F(InstalledTree, StartsTheAppInAWindowWithTheApplicationIcon) {
  const CommandResult version = runCommand({prefix() / "bin/crayonia", "--version"});
  EXPECT_EQ(version.status, 0) << version.errors;
  EXPECT_EQ(version.output, std::string("Crayonia ") + CRAYONIA_VERSION + "\n");

  Process app({(prefix() / "bin/crayonia").string()});
  std::string window;
  // The window appears some time after the program starts, so the search is repeated. An app that
  // has exited ends the wait early; the next assertion then fails with its error output instead of
  // after 20 seconds.
  ASSERT_TRUE(testing_support::runUntil(
      [&] {
        const auto found = words(testing_support::commandOutput(
            {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(app.pid())}));
        if (!found.empty()) window = found.front();
        return !window.empty() || app.exited();
      },
      std::chrono::seconds(20)))
      << app.errorOutput();
  ASSERT_FALSE(window.empty()) << app.errorOutput();
  EXPECT_EQ(testing_support::commandOutput({"xdotool", "getwindowname", window}), "Crayonia\n");

  // The icon may be set after the window is visible, so this waits for it separately.
  const auto icons = testing_support::windowIconsOnceSet(window, std::chrono::seconds(10));
  EXPECT_FALSE(icons.empty()) << "the window got no icon";
  for (int size : {16, 32, 64}) {
    const std::string side = std::to_string(size);
    const auto picture = Gdk::Pixbuf::create_from_file(
        prefix() / ("share/icons/hicolor/" + side + "x" + side + "/apps/" + kAppId + ".png"));
    const auto icon = std::find_if(icons.begin(), icons.end(),
                                   [&](const auto& shown) { return shown.width == size; });
    ASSERT_NE(icon, icons.end()) << "no " << size << " px icon among " << icons.size();
    // Compares the window's picture with the installed file of the same size, which shows that it
    // is this application's icon and not a fallback; a difference of 1 is let through.
    EXPECT_LE(testing_support::iconDifference(*icon, picture), 1) << size;
  }
  const fs::path entry = prefix() / "share/applications" / (kAppId + ".desktop");
  // Desktops use StartupWMClass to tie a window to its launcher entry, so the two must be the same
  // text.
  EXPECT_EQ(testing_support::windowClass(window), desktopEntryValue(entry, "StartupWMClass"));
  // A program that showed its window and then quit would have passed everything above. The
  // engine's failure label also sits in a window, hence the search of the error output as well.
  EXPECT_FALSE(app.exited()) << app.errorOutput();
  EXPECT_EQ(app.errorOutput().find("could not start"), std::string::npos) << app.errorOutput();
}

}  // namespace
