// placeholder: replaced by the subsystem's implementation
#include "platform/fonts.h"
const uint8_t font8x8[256][8] = {};
const uint8_t font8x16[256][16] = {};
std::string toCp866(std::string_view utf8) { return std::string(utf8); }
std::string operator""_cp866(const char* utf8, std::size_t length) { return toCp866({utf8, length}); }
