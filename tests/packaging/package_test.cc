// `cpack -G DEB` into a temporary folder: the application's package and the stand-in
// catalogue's, what they hold, what they depend on, and whether this system would take them.
#include "crayonia_config.h"
#include "process.h"
#include "temp_home.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing_support::CommandResult;
using testing_support::runCommand;

struct Packages {
  fs::path folder;
  CommandResult result;
};

// One run of cpack for all the tests of the program.
const Packages& packages() {
  // The first caller builds the packages and the result is kept, a failed one too, so that cpack
  // runs once however many tests ask. Packing may take minutes, hence the long limit.
  static const Packages made = [] {
    const fs::path folder = testing_support::makeTemporaryDirectory("packages");
    return Packages{folder, runCommand({CPACK_COMMAND, "-G", "DEB", "--config",
                                        BUILD_DIR "/CPackConfig.cmake", "-B", folder.string()},
                                       {}, std::chrono::minutes(5), folder.string())};
  }();
  return made;
}

// The trailing newline is cut off because the text becomes part of a file name.
std::string architecture() {
  std::string text = testing_support::commandOutput({"dpkg", "--print-architecture"});
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Debian's form is name, version and architecture joined with "_", as in
// "crayonia_<version>_amd64.deb" on a 64-bit PC.
fs::path packageFile(const std::string& name) {
  return packages().folder / (name + "_" + CRAYONIA_VERSION + "_" + architecture() + ".deb");
}

// Reads one control field of a built package. A field that is absent comes back empty, which the
// callers' comparisons then report.
std::string field(const std::string& name, const char* key) {
  std::string text = testing_support::commandOutput({"dpkg-deb", "-f", packageFile(name), key});
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The paths a package holds, "./usr/bin/crayonia" written as "/usr/bin/crayonia".
std::set<std::string> contents(const std::string& name) {
  std::istringstream lines(testing_support::commandOutput({"dpkg-deb", "-c", packageFile(name)}));
  std::set<std::string> paths;
  for (std::string line; std::getline(lines, line);) {
    // Each line of the listing has mode, owner, size and date before the path, so the path is
    // found by the " ./" in front of it. Skipping 2 characters drops the space and the dot: "
    // ./usr/bin/" becomes "/usr/bin/".
    const std::size_t at = line.find(" ./");
    if (at == std::string::npos) continue;
    std::string path = line.substr(at + 2);
    // Folders are listed with a slash at the end; without it they compare like the other paths.
    // The size check keeps "/" itself from becoming empty.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    paths.insert(path);
  }
  return paths;
}

class DebianPackages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fatal, so that a failed cpack stops each test here with its output.
    ASSERT_EQ(packages().result.status, 0) << packages().result.output << packages().result.errors;
  }
};

TEST_F(DebianPackages, AreNamedForTheirVersionAndArchitecture) {
  for (const std::string name : {"crayonia", "crayonia-catalogue"}) {
    // Fatal, because the fields below are read from this file.
    ASSERT_TRUE(fs::is_regular_file(packageFile(name))) << packages().result.output;
    EXPECT_EQ(field(name, "Package"), name);
    EXPECT_EQ(field(name, "Version"), CRAYONIA_VERSION);
    EXPECT_EQ(field(name, "Architecture"), architecture());
    EXPECT_FALSE(field(name, "Maintainer").empty());
    EXPECT_FALSE(field(name, "Description").empty());
  }
}

TEST_F(DebianPackages, HoldTheirProgramsUnderUsrAndNothingOfTheOther) {
  const std::string id = CRAYONIA_APP_ID;
  const std::set<std::string> app = contents("crayonia");
  for (const std::string& part : std::vector<std::string>{
           "/usr/bin/crayonia", "/usr/lib/crayonia/libapp.so", "/usr/lib/crayonia/libui_engine.so",
           "/usr/lib/crayonia/liburl_launcher_plugin.so", "/usr/share/crayonia/app_info.json",
           "/usr/share/crayonia/assets/images/logo_1.png",
           "/usr/share/applications/" + id + ".desktop",
           "/usr/share/metainfo/" + id + ".metainfo.xml",
           "/usr/share/icons/hicolor/48x48/apps/" + id + ".png",
           "/usr/share/icons/hicolor/scalable/apps/" + id + ".svg",
           "/usr/share/icons/hicolor/symbolic/apps/" + id + "-symbolic.svg"}) {
    EXPECT_TRUE(app.contains(part)) << part;
  }
  const std::set<std::string> catalogue = contents("crayonia-catalogue");
  for (const std::string& part :
       {"/usr/bin/crayonia-catalogue-server", "/usr/bin/crayonia-catalogue-builder",
        "/usr/lib/systemd/system/crayonia-catalogue.service"}) {
    EXPECT_TRUE(catalogue.contains(part)) << part;
  }
  // The two pairs run the same checks in both directions, each package once as the holder and once
  // as the other.
  for (const auto& [held, other] : {std::pair{&app, &catalogue}, std::pair{&catalogue, &app}}) {
    for (const std::string& path : *held) {
      EXPECT_TRUE(path.starts_with("/usr")) << path;
      // Both packages hold folders such as /usr/bin, so only paths with a dot in them are
      // compared: "/usr/bin" is passed over, while "/usr/lib/crayonia/libapp.so" must not be in
      // the other package.
      if (path.find('.') != std::string::npos) EXPECT_FALSE(other->contains(path)) << path;
    }
  }
}

TEST_F(DebianPackages, DependOnTheLibrariesTheirProgramsAreLinkedWith) {
  const std::string app = field("crayonia", "Depends");
  // Versions come only from dpkg-shlibdeps, which reads what the programs link.
  for (const char* library :
       {"libgtk-3-0 (>=", "libgtkmm-3.0-1v5 (>=", "libsoup-3.0-0 (>=", "libsqlite3-0 (>=",
        "libc6 (>=", "adwaita-icon-theme", "hicolor-icon-theme"}) {
    // The "(>=" in a name is part of the text searched for, so a library listed without a minimum
    // version fails. The two icon themes hold data and are not linked, so they are looked for by
    // name alone.
    EXPECT_NE(app.find(library), std::string::npos) << library << " not in " << app;
  }
  const std::string catalogue = field("crayonia-catalogue", "Depends");
  for (const char* library : {"librsvg2-2 (>=", "libsoup-3.0-0 (>=", "libcairo2 (>="}) {
    EXPECT_NE(catalogue.find(library), std::string::npos) << library << " not in " << catalogue;
  }
  // The server runs without a desktop, so installing it must not bring in GTK.
  EXPECT_EQ(catalogue.find("libgtk"), std::string::npos) << catalogue;
}

TEST_F(DebianPackages, ProgramsRunFromThePackageAndThisSystemWouldInstallIt) {
  // Both packages are unpacked into one folder, which works without root and leaves the system as
  // it is.
  const fs::path unpacked = testing_support::makeTemporaryDirectory("unpacked");
  for (const std::string name : {"crayonia", "crayonia-catalogue"}) {
    const CommandResult extracted =
        runCommand({"dpkg-deb", "-x", packageFile(name).string(), unpacked.string()});
    ASSERT_EQ(extracted.status, 0) << extracted.errors;
    // Debian asks every package for a copyright file in the machine-readable form.
    std::ifstream copyright(unpacked / "usr/share/doc" / name / "copyright");
    std::string format;
    std::getline(copyright, format);
    // The form is named on the file's first line, so one line is enough to read. A missing file
    // leaves `format` empty and fails here too.
    EXPECT_EQ(format, "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        << name;
  }
  // Stripped and found through its RPATH, the program loads its libraries from the package.
  const CommandResult version = runCommand({unpacked / "usr/bin/crayonia", "--version"});
  EXPECT_EQ(version.status, 0) << version.errors;
  EXPECT_EQ(version.output, std::string("Crayonia ") + CRAYONIA_VERSION + "\n");
  // --help is enough to show that the server's libraries are found, without leaving a server
  // running.
  const CommandResult help = runCommand({unpacked / "usr/bin/crayonia-catalogue-server", "--help"});
  EXPECT_EQ(help.status, 0) << help.errors;

  // apt takes both packages, their dependencies already met by what the build needed.
  const std::vector<std::string> debs = {packageFile("crayonia"),
                                         packageFile("crayonia-catalogue")};
  // --simulate only works out what would be done, so it needs no root. Both packages go into one
  // call, as paths, so that apt takes the files and not a package of the same name from a
  // repository.
  std::vector<std::string> simulate = {"apt-get", "install", "--simulate",
                                       "--no-install-recommends"};
  simulate.insert(simulate.end(), debs.begin(), debs.end());
  const CommandResult simulated = runCommand(simulate);
  EXPECT_EQ(simulated.status, 0) << simulated.output << simulated.errors;
  // The space at the end matters: without it "Inst crayonia" would also match the line for
  // crayonia-catalogue.
  EXPECT_NE(simulated.output.find("Inst crayonia "), std::string::npos) << simulated.output;
  EXPECT_NE(simulated.output.find("Inst crayonia-catalogue "), std::string::npos)
      << simulated.output;

  // Installing for real changes the machine: only in CI, and only as root.
  if (std::string(g_getenv("CI") ? g_getenv("CI") : "") != "true" || geteuid() != 0) return;
  // The lock timeout lets apt wait up to 120 seconds for another package job on the machine
  // instead of failing at once.
  std::vector<std::string> install = {
      "apt-get", "install", "--yes", "--no-install-recommends", "-o", "DPkg::Lock::Timeout=120"};
  install.insert(install.end(), debs.begin(), debs.end());
  // The noninteractive front end keeps the installation from stopping at a question that nobody
  // can answer.
  const CommandResult installed =
      runCommand(install, {{"DEBIAN_FRONTEND", "noninteractive"}}, std::chrono::minutes(5));
  EXPECT_EQ(installed.status, 0) << installed.output << installed.errors;
  // The full path picks the installed program and not the unpacked copy used above.
  const CommandResult systemVersion = runCommand({"/usr/bin/crayonia", "--version"});
  EXPECT_EQ(systemVersion.output, std::string("Crayonia ") + CRAYONIA_VERSION + "\n");
  // The checks before this are not fatal, so the packages are removed even when one of them fails.
  // purge also deletes configuration files, which a plain remove would leave.
  const CommandResult removed =
      runCommand({"apt-get", "purge", "--yes", "-o", "DPkg::Lock::Timeout=120", "crayonia",
                  "crayonia-catalogue"},
                 {{"DEBIAN_FRONTEND", "noninteractive"}}, std::chrono::minutes(5));
  EXPECT_EQ(removed.status, 0) << removed.output << removed.errors;
  EXPECT_FALSE(fs::exists("/usr/bin/crayonia"));
}

}  // namespace
