// A failure reported by GLib, GIO or libsoup, as a standard exception.
#pragma once

#include <glib.h>

#include <stdexcept>
#include <string>

namespace async {

class IoError : public std::runtime_error {
 public:
  IoError(GQuark domain, int code, const std::string& message)
      : std::runtime_error(message), domain_(domain), code_(code) {}
  // Takes the error's fields; does not free it.
  explicit IoError(const GError* error)
      : IoError(error->domain, error->code, error->message ? error->message : "") {}

  GQuark domain() const { return domain_; }
  int code() const { return code_; }
  bool matches(GQuark domain, int code) const { return domain_ == domain && code_ == code; }

 private:
  GQuark domain_;
  int code_;
};

}  // namespace async
