// Why a picture could not be loaded.
#pragma once

#include <stdexcept>
#include <string>

namespace images {

class PictureError : public std::runtime_error {
 public:
  enum class Reason {
    UnsupportedAddress,  // not an http or https address; nothing was read or fetched
    NoAnswer,            // no connection, or the transfer broke off
    Status,              // the server answered with a status outside 200 to 299
    NotAPicture,         // the body could not be decoded as a picture
  };

  PictureError(Reason reason, const std::string& text)
      : std::runtime_error(text), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

}  // namespace images
