/*
 * Scans the words after the program name for a request and supplies the texts for help and
 * version. Nothing here prints or exits; the caller does that with the result.
 */
#include "command_line.h"

#include "crayonia_config.h"

#include <string_view>

RunnerRequest runnerRequest(const char* const* arguments) {
  RunnerRequest request = RunnerRequest::Start;
  // A null or empty array skips the loop and yields Start.
  for (; arguments && *arguments; ++arguments) {
    const std::string_view word = *arguments;
    // Help returns at once while --version is only noted, so `--version --help` still gives Help.
    // Words must match whole: `--help=x` gives Start.
    if (word == "--help" || word == "-h") return RunnerRequest::Help;
    if (word == "--version") request = RunnerRequest::Version;
  }
  return request;
}

std::string runnerHelp(const std::string& locale) {
  // Only the prefix counts: "vi" and "vi_VN.UTF-8" both match.
  if (locale.starts_with("vi")) {
    return "Cách dùng: crayonia [TÙY CHỌN] [TỪ...]\n"
           "\n"
           "Sách tô màu: tô màu tranh nét bằng cọ vẽ và lưu lại bức vẽ của bạn.\n"
           "\n"
           "Tùy chọn:\n"
           "  -h, --help     In trợ giúp này rồi thoát\n"
           "  --version      In tên và phiên bản rồi thoát\n"
           "\n"
           "Mọi từ khác được chuyển cho ứng dụng.\n";
  }
  return "Usage: crayonia [OPTION] [WORD...]\n"
         "\n"
         "A colouring book: colour line-art pictures with brushes and keep your drawings.\n"
         "\n"
         "Options:\n"
         "  -h, --help     Print this help and exit\n"
         "  --version      Print the name and version and exit\n"
         "\n"
         "Every other word is handed to the application.\n";
}

std::string runnerVersion() {
  return std::string("Crayonia ") + CRAYONIA_VERSION;
}
