// Conversion of the program's UTF-8 texts into code page 866. The glyph tables and the
// Unicode character of every code live in the generated fonttables.cpp.
#include "platform/fonts.h"

namespace efield {

namespace {

// The code page 866 code of a Unicode character, or '?' when it has none. ASCII stays
// itself, control characters included; codes 1–31 and 127 also answer to their graphics
// characters.
uint8_t codeOfCharacter(uint32_t point) {
  if (point < 0x80) return static_cast<uint8_t>(point);
  for (int code = 1; code < 256; ++code)
    if (cp866Unicode[code] == point) return static_cast<uint8_t>(code);
  return '?';
}

// Number of bytes of the UTF-8 sequence that starts with lead, 0 for a byte that cannot start one.
int sequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The smallest code point that needs a sequence of each length (shorter forms are overlong).
constexpr uint32_t smallestPoint[5] = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

std::string toCp866(std::string_view utf8) {
  std::string result;
  result.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    const int length = sequenceLength(static_cast<uint8_t>(utf8[at]));
    uint32_t point = length == 1 ? static_cast<uint8_t>(utf8[at]) : static_cast<uint8_t>(utf8[at]) & (0x7F >> length);
    int taken = 1;
    while (taken < length && at + taken < utf8.size() && (static_cast<uint8_t>(utf8[at + taken]) & 0xC0) == 0x80) {
      point = point << 6 | (static_cast<uint8_t>(utf8[at + taken]) & 0x3F);
      ++taken;
    }
    // A broken or overlong sequence gives one '?'; decoding goes on at the byte after it.
    const bool whole = length != 0 && taken == length && point >= smallestPoint[length];
    result += whole ? static_cast<char>(codeOfCharacter(point)) : '?';
    at += taken;
  }
  return result;
}

std::string operator""_cp866(const char* utf8, std::size_t length) { return toCp866({utf8, length}); }

}  // namespace efield
