// The locale data the tests run under.
#pragma once

#include <string>

namespace testing_support {

// Points the C library at the Vietnamese, French and American English locale data made for
// the tests, and chooses Vietnamese for the whole process: numbers then print "0,5", as on a
// user's desktop. Call before GTK starts, which installs the locale.
void useVietnameseLocaleData();

// Switches the numeric locale for one scope and back; `active` is false when the locale data
// is missing.
class NumericLocale {
 public:
  explicit NumericLocale(const char* name);
  ~NumericLocale();
  NumericLocale(const NumericLocale&) = delete;
  NumericLocale& operator=(const NumericLocale&) = delete;
  bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

}  // namespace testing_support
