#include "image_helper.h"

#include <array>
#include <cstring>
#include <optional>

namespace crayonia {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The decimal digits of every byte value, so encoding is one copy per byte.
struct DecimalTable {
  std::array<std::array<char, 3>, 256> digits{};
  std::array<std::uint8_t, 256> length{};
  DecimalTable() {
    for (int value = 0; value < 256; ++value) {
      int n = 0;
      if (value >= 100) digits[value][n++] = static_cast<char>('0' + value / 100);
      if (value >= 10) digits[value][n++] = static_cast<char>('0' + value / 10 % 10);
      digits[value][n++] = static_cast<char>('0' + value % 10);
      length[value] = static_cast<std::uint8_t>(n);
    }
  }
};

const DecimalTable& decimals() {
  static const DecimalTable table;
  return table;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  void skipBlanks() {
    while (at_ != end_ && isBlank(*at_)) ++at_;
  }
  bool take(char c) {
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }
  bool atEnd() const { return at_ == end_; }

  // A JSON integer: an optional minus and digits without a fraction or an exponent. JSON
  // numbers too long for 64 bits are not integers to a JSON reader either.
  std::uint8_t integer() {
    const bool negative = take('-');
    const char* first = at_;
    std::uint64_t value = 0;
    while (at_ != end_ && *at_ >= '0' && *at_ <= '9') {
      value = value * 10 + static_cast<std::uint64_t>(*at_ - '0');
      ++at_;
    }
    const auto digits = at_ - first;
    if (digits == 0) fault("an element is not a number");
    if (digits > 19) fault("an element is too large");
    if (digits > 1 && *first == '0') fault("a number has a leading zero");
    if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E')) {
      fault("an element is not an integer");
    }
    return static_cast<std::uint8_t>(negative ? 0 - value : value);
  }

  [[noreturn]] void fault(const char* what) const {
    throw ImageTextError(std::string("picture text is not a JSON array of integers: ") + what);
  }

 private:
  const char* at_;
  const char* end_;
};

// The form the app writes: "[" then values of one to three digits without leading zeros,
// separated by single commas, then "]". One pass over the characters that never branches on
// them, as the noise in a picture would make such branches unpredictable. Nothing when the
// text takes another form.
std::optional<ImageHelper::Bytes> readPlainArray(std::string_view text) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
  const std::string_view body = text.substr(1, text.size() - 2);
  ImageHelper::Bytes bytes(body.size() / 2 + 1);
  std::uint8_t* out = bytes.data();
  // Flags are whole numbers and masks rather than bools, so the compiler keeps to
  // arithmetic instead of jumps.
  unsigned value = 0;
  unsigned afterDigit = 0;
  unsigned odd = 0;
  for (const char c : body) {
    const unsigned digit = static_cast<unsigned char>(c) - '0';
    const unsigned isDigit = digit < 10;
    const unsigned isComma = c == ',';
    odd |= (isDigit | isComma) ^ 1;
    odd |= isDigit & afterDigit & (value == 0);  // a leading zero
    odd |= isComma & (afterDigit ^ 1);           // an empty element
    // Only a comma after digits moves on, so `out` stays within half the body's length.
    *out = static_cast<std::uint8_t>(value);
    out += isComma & afterDigit;
    value = (value * 10 + digit) & (0u - isDigit);
    odd |= value > 999;  // a fourth digit (leading zeros are caught above)
    afterDigit = isDigit;
  }
  if (!body.empty()) {
    odd |= afterDigit ^ 1;  // a comma before "]"
    *out++ = static_cast<std::uint8_t>(value);
  }
  if (odd) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  bytes.shrink_to_fit();
  return bytes;
}

// Any JSON array of integers, with blanks, signs and long numbers; precise about faults.
ImageHelper::Bytes readAnyArray(std::string_view text) {
  Reader reader(text);
  reader.skipBlanks();
  if (!reader.take('[')) reader.fault("it does not begin with [");
  ImageHelper::Bytes bytes;
  reader.skipBlanks();
  if (!reader.take(']')) {
    for (;;) {
      reader.skipBlanks();
      bytes.push_back(reader.integer());
      reader.skipBlanks();
      if (reader.take(']')) break;
      if (!reader.take(',')) reader.fault("elements are not separated by commas");
    }
  }
  reader.skipBlanks();
  if (!reader.atEnd()) reader.fault("text follows the array");
  return bytes;
}

}  // namespace

ImageHelper::Bytes ImageHelper::getImageBinary(std::string_view imageText) {
  if (auto plain = readPlainArray(imageText)) return std::move(*plain);
  return readAnyArray(imageText);
}

std::string ImageHelper::getImageText(const Bytes& bytes) {
  const DecimalTable& table = decimals();
  std::string text(bytes.size() * 4 + 2, '\0');
  char* out = text.data();
  *out++ = '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) *out++ = ',';
    const std::uint8_t value = bytes[i];
    std::memcpy(out, table.digits[value].data(), 3);
    out += table.length[value];
  }
  *out++ = ']';
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

}  // namespace crayonia
