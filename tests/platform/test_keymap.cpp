#include <gtest/gtest.h>

#include <string>

#include "platform/keymap.h"

namespace efield {

namespace {

struct NamedKey {
  const char* name;
  uint8_t character;
  uint8_t scanCode;
};

constexpr NamedKey namedKeys[] = {
    {"5", '5', 0x06},
    {"0", '0', 0x0B},
    {"-", '-', 0x0C},
    {"a", 'a', 0x1E},
    {"z", 'z', 0x2C},
    {"A", 'A', 0x1E},
    {"Shift+a", 'A', 0x1E},
    {"Shift+1", '!', 0x02},
    {"Shift+=", '+', 0x0D},
    {"+", '+', 0x0D},
    {"Ctrl+a", 1, 0x1E},
    {"Ctrl+z", 26, 0x2C},
    {"Ctrl+A", 1, 0x1E},
    {"Ctrl+Shift+m", 13, 0x32},
    {"Ctrl+2", 0, 0x03},
    {"Ctrl+6", 0x1E, 0x07},
    {"Ctrl+-", 0x1F, 0x0C},
    {"Ctrl+[", 0x1B, 0x1A},
    {"Alt+x", 0, 0x2D},
    {"Alt+X", 0, 0x2D},
    {"Alt+1", 0, 0x78},
    {"Alt+0", 0, 0x81},
    {"Alt+-", 0, 0x82},
    {"Alt+=", 0, 0x83},
    {"Ctrl+Alt+a", 0, 0x1E},
    {"Enter", 0x0D, 0x1C},
    {"Ctrl+Enter", 0x0A, 0x1C},
    {"Backspace", 0x08, 0x0E},
    {"Ctrl+Backspace", 0x7F, 0x0E},
    {"Space", ' ', 0x39},
    {"Alt+Space", ' ', 0x39},
    {"Esc", 0x1B, 0x01},
    {"Tab", 0x09, 0x0F},
    {"Shift+Tab", 0, 0x0F},
    {"Up", 0, 0x48},
    {"Down", 0, 0x50},
    {"Left", 0, 0x4B},
    {"Right", 0, 0x4D},
    {"Home", 0, 0x47},
    {"End", 0, 0x4F},
    {"PgUp", 0, 0x49},
    {"PgDn", 0, 0x51},
    {"Ins", 0, 0x52},
    {"Del", 0, 0x53},
    {"Shift+Del", 0, 0x53},
    {"Ctrl+Left", 0, 0x73},
    {"Ctrl+PgUp", 0, 0x84},
    {"Ctrl+Home", 0, 0x77},
    {"F1", 0, 0x3B},
    {"F10", 0, 0x44},
    {"Shift+F1", 0, 0x54},
    {"Ctrl+F1", 0, 0x5E},
    {"Alt+F1", 0, 0x68},
    {"Alt+F10", 0, 0x71},
    {"F11", 0, 0x85},
    {"F12", 0, 0x86},
    {"Shift+F12", 0, 0x88},
    {"Ctrl+F11", 0, 0x89},
    {"Alt+F12", 0, 0x8C},
};

TEST(KeystrokeForName, GivesTheBiosKeystroke) {
  for (const NamedKey& k : namedKeys) {
    Keystroke key{0xEE, 0xEE};
    ASSERT_TRUE(keystrokeForName(k.name, key)) << k.name;
    EXPECT_EQ(key, (Keystroke{k.character, k.scanCode})) << k.name;
  }
}

// Names the script format does not know, and combinations for which the keyboard read
// hands out nothing (the BIOS keeps those for its extended read only).
TEST(KeystrokeForName, RefusesUnknownNamesAndKeysTheReadDrops) {
  const char* refused[] = {"",       "enter",     "ENTER",      "F13",      "F0",    "Shift+",
                           "Shift",  "Ctrl+",     "Meta+a",     "ab",       "\x80",  "\t",
                           "Ctrl+1", "Ctrl+Up",   "Ctrl+Del",   "Alt+Home", "Alt+Esc",
                           "Alt+Enter", "Alt+Tab", "Ctrl+Tab", "Alt+[",    "Ctrl+;", "Shift+ a"};
  for (const char* name : refused) {
    Keystroke key{};
    EXPECT_FALSE(keystrokeForName(name, key)) << '"' << name << '"';
  }
}

// A refused name is answered with the name it most likely means: its case mended, the
// short name of a key other programs spell out, a slip of a letter or two, the modifiers
// mended one by one; the name itself when only the combination gives nothing; nothing
// when no name is near.
TEST(NearestKeyName, SuggestsTheNameMeant) {
  const struct {
    const char* refused;
    const char* nearest;
  } cases[] = {
      {"enter", "Enter"},       {"ESC", "Esc"},          {"Escape", "Esc"},       {"Return", "Enter"},
      {"Delete", "Del"},        {"Insert", "Ins"},       {"PageUp", "PgUp"},      {"PageDown", "PgDn"},
      {"Bakcspace", "Backspace"}, {"Spcae", "Space"},   {"f5", "F5"},            {"Dwon", "Down"},
      {"ctrl+a", "Ctrl+a"},     {"Control+Left", "Ctrl+Left"}, {"shift+Tab", "Shift+Tab"},
      {"Ctrl++", "Ctrl++"},     {"alt+x", "Alt+x"},      {"Shift+Ctrl+enter", "Shift+Ctrl+Enter"},
      {"Ctrl+Up", "Ctrl+Up"},   {"Alt+Enter", "Alt+Enter"}, {"ctrl+up", ""},
      {"Foo", ""},              {"Meta+a", ""},          {"ab", ""},              {"", ""},
      {"Hyper+Esc", ""},        {"Shift+Nothing", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(nearestKeyName(c.refused), c.nearest) << '"' << c.refused << '"';
}

// Every printable character is typed by some key and comes back as itself, with the key
// that types it; a single-character key name means the same keystroke.
TEST(KeystrokeForCharacter, TypesEveryPrintableCharacter) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    Keystroke typed{};
    ASSERT_TRUE(keystrokeForCharacter(static_cast<char>(c), typed)) << c;
    EXPECT_EQ(typed.character, c);
    EXPECT_NE(typed.scanCode, 0) << c;
    Keystroke named{};
    if (c != ' ') {
      ASSERT_TRUE(keystrokeForName(std::string(1, static_cast<char>(c)), named)) << c;
      EXPECT_EQ(named, typed) << c;
    }
  }
}

TEST(KeystrokeForCharacter, KnowsTheUsLayout) {
  struct Case {
    char c;
    uint8_t scanCode;
  } cases[] = {{' ', 0x39}, {'"', 0x28}, {'~', 0x29}, {'|', 0x2B}, {'?', 0x35},
               {'<', 0x33}, {'_', 0x0C}, {'@', 0x03}, {'Q', 0x10}, {'9', 0x0A}};
  for (const Case& k : cases) {
    Keystroke key{};
    ASSERT_TRUE(keystrokeForCharacter(k.c, key)) << k.c;
    EXPECT_EQ(key.scanCode, k.scanCode) << k.c;
  }
  Keystroke key{};
  for (char c : {'\0', '\t', '\n', '\r', '\x1B', '\x7F', '\x80', '\xE9'}) {
    EXPECT_FALSE(keystrokeForCharacter(c, key)) << static_cast<int>(c);
  }
}

struct PhysicalKey {
  PcKey key;
  int modifiers;
  bool given;
  uint8_t character;
  uint8_t scanCode;
};

constexpr PhysicalKey physicalKeys[] = {
    // Keypad digits and "." with NumLock on type their characters with the keypad's codes.
    {{0x47, true}, 0, true, '7', 0x47},
    {{0x48, true}, 0, true, '8', 0x48},
    {{0x4C, true}, 0, true, '5', 0x4C},
    {{0x52, true}, 0, true, '0', 0x52},
    {{0x53, true}, 0, true, '.', 0x53},
    {{0x4A, true}, 0, true, '-', 0x4A},
    {{0x4E, true}, 0, true, '+', 0x4E},
    {{0x37, true}, 0, true, '*', 0x37},
    {{0x35, true}, 0, true, '/', 0x35},
    {{0x1C, true}, 0, true, 0x0D, 0x1C},
    {{0x1C, true}, keyCtrl, true, 0x0A, 0x1C},
    {{0x4A, true}, keyShift, true, '-', 0x4A},
    // Shift undoes NumLock: the keypad's cursor keys; the middle key then gives nothing.
    {{0x48, true}, keyShift, true, 0, 0x48},
    {{0x53, true}, keyShift, true, 0, 0x53},
    {{0x4C, true}, keyShift, false, 0, 0},
    {{0x47, true}, keyCtrl, true, 0, 0x77},
    {{0x47, true}, keyAlt, false, 0, 0},
    // The grey block is not the keypad, even where it shares the scan code.
    {{0x48, false}, 0, true, 0, 0x48},
    {{0x35, false}, 0, true, '/', 0x35},
    {{0x35, false}, keyShift, true, '?', 0x35},
    {{0x4C, false}, 0, false, 0, 0},
    {{0x37, false}, 0, false, 0, 0},
    // Modifiers: Alt wins over Ctrl, Ctrl over Shift.
    {{0x1E, false}, keyShift | keyCtrl, true, 1, 0x1E},
    {{0x1E, false}, keyShift | keyCtrl | keyAlt, true, 0, 0x1E},
    {{0x3B, false}, keyCtrl | keyAlt, true, 0, 0x68},
    // F11 and F12 send 57h and 58h but the BIOS reports 85h and 86h.
    {{0x57, false}, 0, true, 0, 0x85},
    {{0x58, false}, keyAlt, true, 0, 0x8C},
    // Keys outside the table: the Ctrl and Shift keys themselves, an unused code.
    {{0x1D, false}, 0, false, 0, 0},
    {{0x2A, false}, keyShift, false, 0, 0},
    {{0x00, false}, 0, false, 0, 0},
    {{0xFF, false}, 0, false, 0, 0},
};

TEST(BiosKeystroke, HandlesKeypadGreyKeysAndModifiers) {
  for (const PhysicalKey& k : physicalKeys) {
    SCOPED_TRACE(testing::Message() << "scan " << std::hex << int(k.key.scanCode) << (k.key.keypad ? " keypad" : "")
                                    << " modifiers " << k.modifiers);
    Keystroke key{0xEE, 0xEE};
    ASSERT_EQ(biosKeystroke(k.key, k.modifiers, key), k.given);
    if (k.given) {
      EXPECT_EQ(key, (Keystroke{k.character, k.scanCode}));
    }
  }
}

// Every Ctrl+letter is its control code 1–26 on the letter's key.
TEST(BiosKeystroke, CtrlLettersAreControlCodes) {
  for (char c = 'a'; c <= 'z'; ++c) {
    Keystroke plain{}, ctrl{};
    ASSERT_TRUE(keystrokeForCharacter(c, plain));
    ASSERT_TRUE(biosKeystroke(PcKey{plain.scanCode, false}, keyCtrl, ctrl)) << c;
    EXPECT_EQ(ctrl, (Keystroke{static_cast<uint8_t>(c - 'a' + 1), plain.scanCode})) << c;
  }
}

}  // namespace

}  // namespace efield
