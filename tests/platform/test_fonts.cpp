// The glyph tables and the conversion of UTF-8 into code page 866.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fonts.h"

namespace efield {

namespace {

// The rows of the glyph of code in the 8 × 8 or the 8 × 16 font.
std::vector<uint8_t> glyphRows(int height, int code) {
  if (height == 8) return {std::begin(font8x8[code]), std::end(font8x8[code])};
  return {std::begin(font8x16[code]), std::end(font8x16[code])};
}

// Fraction of the pixels of a glyph that are set.
double inkOf(const std::vector<uint8_t>& rows) {
  int bits = 0;
  for (const uint8_t row : rows) bits += __builtin_popcount(row);
  return bits / (8.0 * rows.size());
}

// UTF-8 encoding of one code point.
std::string utf8Of(uint32_t point) {
  std::string text;
  if (point < 0x80) {
    text += static_cast<char>(point);
  } else if (point < 0x800) {
    text += static_cast<char>(0xC0 | point >> 6);
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | point >> 12);
    text += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  }
  return text;
}

TEST(Cp866, ConvertsTheProgramsTexts) {
  struct Case {
    const char* utf8;
    std::string cp866;
  };
  const Case cases[] = {
      {"", ""},
      {"OK 10 px *10", "OK 10 px *10"},
      {"Выход", "\x82\xeb\xe5\xae\xa4"},
      {"Стоп", "\x91\xe2\xae\xaf"},
      {"Ёё№", "\xf0\xf1\xfc"},
      {"─═", "\xc4\xcd"},
      {"░▒▓█▄▀", "\xb0\xb1\xb2\xdb\xdc\xdf"},
      {"▲▼", "\x1e\x1f"},
      {"☺⌂", "\x01\x7f"},
      {"a\tb\n", "a\tb\n"},
      {"€", "?"},
      {"漢字", "??"},
      {"😀x", "?x"},
  };
  for (const auto& c : cases) EXPECT_EQ(toCp866(c.utf8), c.cp866) << c.utf8;
  EXPECT_EQ("Выход"_cp866, "\x82\xeb\xe5\xae\xa4");
}

TEST(Cp866, BrokenUtf8BecomesQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string cp866;
  };
  const Case cases[] = {
      {"\xd0", "?"},                // a lead byte at the end
      {"\xd0" "A", "?A"},           // a lead byte before a plain character
      {"\x92" "A", "?A"},           // a lone continuation byte
      {"\xc0\xaf", "??"},           // a byte that never leads
      {"\xe0\x80\x80", "?"},        // an overlong form of a NUL
      {"\xe2\x96", "?"},            // a sequence cut short
      {"\xff\xfe" "Д", "??\x84"},   // decoding goes on after the damage
  };
  for (const auto& c : cases) EXPECT_EQ(toCp866(c.utf8), c.cp866) << testing::PrintToString(c.utf8);
}

TEST(Cp866, EveryCodeComesBackFromItsCharacter) {
  std::set<uint32_t> points;
  for (int code = 0; code < 256; ++code) {
    points.insert(cp866Unicode[code]);
    EXPECT_EQ(toCp866(utf8Of(cp866Unicode[code])), std::string(1, static_cast<char>(code))) << "code " << code;
  }
  EXPECT_EQ(points.size(), 256u) << "each code has a character of its own";
}

TEST(Fonts, BlocksAndShadesHaveTheirInk) {
  for (const int height : {8, 16}) {
    EXPECT_EQ(inkOf(glyphRows(height, 219)), 1.0) << "full block, 8 x " << height;
    for (const int blank : {0, 32, 255}) EXPECT_EQ(inkOf(glyphRows(height, blank)), 0.0) << blank << ", 8 x " << height;
    // Light, medium and dark shade: about a quarter, a half and three quarters.
    for (int step = 0; step < 3; ++step) EXPECT_NEAR(inkOf(glyphRows(height, 176 + step)), 0.25 * (step + 1), 0.05);
    // The half blocks: 220 lights whole rows of the lower half only, 223 of the upper
    // half (the 8 × 16 one leaves the row above the middle dark, as VGA fonts do).
    const std::vector<uint8_t> lower = glyphRows(height, 220), upper = glyphRows(height, 223);
    for (int row = 0; row < height; ++row) {
      EXPECT_EQ(lower[row], row < height / 2 ? 0x00 : 0xFF) << "220 row " << row;
      if (row == height / 2 - 1)
        EXPECT_TRUE(upper[row] == 0x00 || upper[row] == 0xFF) << "223 row " << row;
      else
        EXPECT_EQ(upper[row], row < height / 2 ? 0xFF : 0x00) << "223 row " << row;
    }
  }
}

TEST(Fonts, Codes30And31AreTriangles) {
  for (const int height : {8, 16}) {
    std::vector<int> up, down;  // widths of the non-empty rows, top to bottom
    std::set<int> centres;      // first plus last column of each row's run
    for (const auto& [code, widths] : {std::pair{30, &up}, std::pair{31, &down}})
      for (const uint8_t row : glyphRows(height, code)) {
        if (row == 0) continue;
        const int first = __builtin_clz(row) - 24, last = 7 - __builtin_ctz(row);
        EXPECT_EQ(__builtin_popcount(row), last - first + 1) << "one run of pixels in code " << code;
        centres.insert(first + last);
        widths->push_back(last - first + 1);
      }
    ASSERT_GE(up.size(), 3u) << "8 x " << height;
    EXPECT_EQ(centres.size(), 1u) << "rows centred on one column, 8 x " << height;
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end())) << "code 30 widens downwards, 8 x " << height;
    EXPECT_LT(up.front(), up.back());
    EXPECT_EQ(std::vector<int>(down.rbegin(), down.rend()), up) << "code 31 is code 30 upside down, 8 x " << height;
  }
}

TEST(Fonts, CyrillicLettersHaveGlyphsOfTheirOwn) {
  std::vector<int> letters;
  for (int code = 0x80; code <= 0xAF; ++code) letters.push_back(code);  // А to п
  for (int code = 0xE0; code <= 0xF1; ++code) letters.push_back(code);  // р to я, Ё, ё
  for (const int height : {8, 16}) {
    std::set<std::vector<uint8_t>> shapes;
    for (const int code : letters) {
      EXPECT_GT(inkOf(glyphRows(height, code)), 0.0) << code;
      shapes.insert(glyphRows(height, code));
    }
    EXPECT_EQ(shapes.size(), letters.size()) << "8 x " << height;
  }
  // Д has no Latin twin: its glyph must differ from every ASCII glyph.
  for (int code = 32; code < 127; ++code) EXPECT_NE(glyphRows(8, 0x84), glyphRows(8, code)) << code;
}

}  // namespace

}  // namespace efield
