#include "image_helper.h"

#include <array>
#include <bit>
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

// Four characters from `at`, the first in the lowest byte.
std::uint64_t fourAt(const char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  return word;
}

// Reads the element that starts at `at`, of which four characters can be read, in a text of
// digits and commas only; returns how many characters it takes with its comma. A digit has
// bit 4 set and a comma has not, so the comma is found without a branch on the characters,
// which the noise in a picture would make unpredictable.
unsigned readElement(const char* at, std::uint8_t*& out, unsigned& odd) {
  const std::uint64_t word = fourAt(at);
  // The bit past the fourth character stands for a comma that is not among them.
  const auto digits =
      static_cast<unsigned>(std::countr_zero((~word & 0x10101010u) | (1ull << 36))) / 8;
  odd |= digits - 1 > 2;                         // empty, or four digits or more
  odd |= (digits > 1) & ((word & 0xFF) == '0');  // a leading zero
  // The last digit moves to the third byte, the others before it.
  const std::uint64_t aligned = (word << (8 * ((3 - digits) & 3))) & 0x0F0F0F;
  *out++ = static_cast<std::uint8_t>((aligned & 0xFF) * 100 + (aligned >> 8 & 0xFF) * 10 +
                                     (aligned >> 16));
  return digits + 1;
}

// The form the app writes: "[" then values of one to three digits without leading zeros,
// separated by single commas, then "]". Nothing when the text takes another form.
std::optional<ImageHelper::Bytes> readPlainArray(std::string_view text) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
  const std::string_view body = text.substr(1, text.size() - 2);
  if (body.empty()) return ImageHelper::Bytes{};
  unsigned odd = 0;
  for (const char c : body) {
    odd |= (static_cast<unsigned char>(c - '0') > 9) & (c != ',');
  }
  if (odd) return std::nullopt;

  // Every element but the last takes two characters or more; one more is written for a fault.
  ImageHelper::Bytes bytes(body.size() / 2 + 2);
  std::uint8_t* out = bytes.data();
  const char* at = body.data();
  const char* const end = at + body.size();
  while (end - at >= 4 && !odd) at += readElement(at, out, odd);
  if (odd) return std::nullopt;
  // The last few characters, and a comma after them that ends the last element.
  char tail[8];
  std::memset(tail, ',', sizeof tail);
  const auto left = static_cast<std::size_t>(end - at);
  std::memcpy(tail, at, left);
  for (const char* in = tail; in <= tail + left && !odd;) in += readElement(in, out, odd);
  if (odd) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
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
