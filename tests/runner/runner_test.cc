// The runner as a user starts it: the built bundle, a separate process, a real window.
#include "main_loop.h"
#include "process.h"
#include "temp_home.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing_support::commandOutput;
using testing_support::Process;
using testing_support::runUntil;

// A copy of the bundle in a new folder, optionally with the probe in place of the app.
std::string copyBundle(bool withProbe) {
  const fs::path copy = testing_support::makeTemporaryDirectory("bundle");
  fs::copy(BUNDLE_DIR, copy, fs::copy_options::recursive);
  if (withProbe) {
    fs::copy_file(PROBE_APP, copy / "lib" / "libapp.so", fs::copy_options::overwrite_existing);
  }
  return copy.string();
}

std::vector<std::string> windowsNamedCrayonia() {
  std::istringstream lines(
      commandOutput({"xdotool", "search", "--onlyvisible", "--name", "^Crayonia$"}));
  std::vector<std::string> ids;
  for (std::string id; std::getline(lines, id);) {
    if (!id.empty()) ids.push_back(id);
  }
  return ids;
}

TEST(Runner, AppReceivesTheWordsAfterTheProgramName) {
  const std::string bundle = copyBundle(true);
  const std::vector<std::vector<std::string>> cases = {{}, {"one"}, {"two words", "--flag", "ü"}};
  for (const auto& words : cases) {
    const std::string out = testing_support::makeTemporaryDirectory("probe") + "/out.json";
    std::vector<std::string> argv = {bundle + "/crayonia"};
    argv.insert(argv.end(), words.begin(), words.end());
    Process runner(argv, {{"PROBE_OUT", out}});
    ASSERT_TRUE(runner.waitForExit()) << "the probe closes its window, which ends the runner";
    EXPECT_EQ(runner.exitStatus(), 0) << runner.errorOutput();

    std::ifstream in(out);
    ASSERT_TRUE(in) << runner.errorOutput();
    const auto received = nlohmann::json::parse(in);
    EXPECT_EQ(received["arguments"].get<std::vector<std::string>>(), words);
    EXPECT_EQ(received["data"].get<std::string>(), bundle + "/data/assets")
        << "the engine finds the app's files beside the executable";
  }
}

TEST(Runner, TwoStartsGiveTwoWindowsOfTheRightSizeEvenFromACopiedBundle) {
  ASSERT_TRUE(windowsNamedCrayonia().empty()) << "another test left a window open";
  Process first({std::string(BUNDLE_DIR) + "/crayonia"});
  Process second({copyBundle(false) + "/crayonia"});

  std::vector<std::string> windows;
  ASSERT_TRUE(runUntil(
      [&] {
        windows = windowsNamedCrayonia();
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
  EXPECT_EQ(first.errorOutput().find("could not start"), std::string::npos);
  EXPECT_EQ(second.errorOutput().find("could not start"), std::string::npos);
}

// A GL driver costs the start tens of MB and ms, and nothing draws with it.
TEST(Runner, TheAppRunsWithoutLoadingAGraphicsDriver) {
  const std::string home = testing_support::makeTemporaryDirectory("runner-home");
  Process app({std::string(BUNDLE_DIR) + "/crayonia"}, {{"HOME", home},
                                                        {"XDG_DATA_HOME", home + "/data"},
                                                        {"XDG_CACHE_HOME", home + "/cache"},
                                                        {"XDG_CONFIG_HOME", home + "/config"}});
  ASSERT_TRUE(runUntil([] { return windowsNamedCrayonia().size() == 1; }, std::chrono::seconds(20)))
      << app.errorOutput();
  std::ifstream maps("/proc/" + std::to_string(app.pid()) + "/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)),
                           std::istreambuf_iterator<char>());
  ASSERT_NE(mapped.find("libgtk-3"), std::string::npos) << "the maps of the running app";
  for (const char* driver : {"libGL", "libEGL", "_dri.so", "libLLVM"}) {
    EXPECT_EQ(mapped.find(driver), std::string::npos) << driver << " is loaded";
  }
}

}  // namespace
