// The words the runner answers itself instead of starting the application.
#pragma once

#include <string>

enum class RunnerRequest { Start, Help, Version };

// What `arguments` (NULL-terminated, without the program name) ask for: --help wins over
// --version; any other word is the app's.
RunnerRequest runnerRequest(const char* const* arguments);

// The text --help prints, in Vietnamese for a Vietnamese `locale` ("vi_VN") and in English
// otherwise.
std::string runnerHelp(const std::string& locale);

// "Crayonia 1.0.0".
std::string runnerVersion();
