// Where the engine looks for the app when the runner does not say: beside the executable in a
// bundle, or in the file-system hierarchy of an installed tree.
#include "default_locations.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Creates the missing parent directories first, because opening an ofstream does not make them.
void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "";
}

// Builds each layout on disk and compares all three places, so a mix of bundle and installed paths
// fails too.
TEST(DefaultLocations, FollowTheLayoutTheAppLibraryIsFoundIn) {
  struct Case {
    const char* what;
    bool bundleLibrary;
    bool installedLibrary;
    bool expectInstalled;
  };
  // The installed places are expected only when the installed library is there alone. With both
  // libraries, or with neither, the paths beside the executable win.
  const Case cases[] = {
      {"a bundle", true, false, false},
      {"an installed tree", false, true, true},
      {"a bundle inside a tree that also has the installed library", true, true, false},
      {"neither: the bundle's places, for the error to name", false, false, false},
  };
  for (const Case& c : cases) {
    // A new prefix for each case keeps the libraries of earlier cases from being found.
    const fs::path prefix = testing_support::makeTemporaryDirectory("layout");
    const fs::path bin = prefix / "bin";
    // Made for every case, since two of the four put no file below bin.
    fs::create_directories(bin);
    if (c.bundleLibrary) touch(bin / "lib" / "libapp.so");
    if (c.installedLibrary) touch(prefix / "lib" / "crayonia" / "libapp.so");

    const ui_engine::Layout layout = ui_engine::defaultLayout(bin.string(), "crayonia");
    if (c.expectInstalled) {
      EXPECT_EQ(layout.appLibrary, (prefix / "lib/crayonia/libapp.so").string()) << c.what;
      EXPECT_EQ(layout.data, (prefix / "share/crayonia").string()) << c.what;
      EXPECT_EQ(layout.icons, (prefix / "share/icons").string()) << c.what;
    } else {
      EXPECT_EQ(layout.appLibrary, (bin / "lib/libapp.so").string()) << c.what;
      EXPECT_EQ(layout.data, (bin / "data").string()) << c.what;
      EXPECT_EQ(layout.icons, (bin / "data/icons").string()) << c.what;
    }
  }
}

}  // namespace
