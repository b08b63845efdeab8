// The builder's command line.
#pragma once

#include "catalogue_build.h"

#include <optional>

namespace crayonia::catalogue {

// Nothing, after a message on standard error, when the command line is wrong; exits for --help.
std::optional<BuildOptions> parseBuildOptions(int argc, char** argv);

}  // namespace crayonia::catalogue
