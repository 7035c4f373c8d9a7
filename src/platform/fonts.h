#pragma once
// Bitmap fonts indexed by code page 866 character code, and the conversion of the
// program's UTF-8 texts into code page 866. Row bytes have bit 7 as the leftmost pixel.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace efield {

// 8 × 8 glyphs of the graphics screen.
extern const uint8_t font8x8[256][8];
// 8 × 16 glyphs of the text screen.
extern const uint8_t font8x16[256][16];
// The Unicode code point of the character of each code page 866 code.
extern const uint32_t cp866Unicode[256];

// Convert UTF-8 text into code page 866; characters without a code become '?'.
std::string toCp866(std::string_view utf8);
// A code page 866 string from a UTF-8 literal: "Выход"_cp866.
std::string operator""_cp866(const char* utf8, std::size_t length);

}  // namespace efield
