// A fresh home and XDG directories for the test process, removed at exit.
#pragma once

#include <string>

namespace testing_support {

// Points HOME and the XDG variables at a new temporary directory; call before GTK starts.
// Returns the directory.
std::string useTemporaryHome();

// A new empty directory under the temporary home.
std::string makeTemporaryDirectory(const std::string& prefix);

}  // namespace testing_support
