// Opening addresses in the desktop's default application, through the URL-opening
// plug-in's native half.
#pragma once

#include "async/task.h"

#include <string>

namespace url_launcher {

// The channel the native half answers.
inline constexpr const char* kChannel = "crayonia/url_launcher";

// Completes with whether the desktop started an application for `address`. Throws
// platform::ChannelError when the plug-in is missing or refuses the message.
async::Task<bool> launchUrl(std::string address);
// Whether the desktop has an application for the address's scheme.
async::Task<bool> canLaunchUrl(std::string address);

}  // namespace url_launcher
