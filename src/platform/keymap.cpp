#include "platform/keymap.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace efield {

namespace {

// One key of the PC keyboard and what the BIOS keyboard read (function 0) hands out for
// it. A keystroke is written as a BIOS word: scan code in the high byte, character in the
// low byte; 0 means the BIOS gives nothing for that combination (function 0 drops the
// keystrokes that only the extended read reports). The BIOS looks at Alt first, then
// Ctrl, then Shift, so one column answers each combination of modifiers.
struct KeyRow {
  const char* name;  // script name of a key without a printable character, or nullptr
  uint8_t scanCode;  // make code of the key (set 1)
  bool keypad;       // a key of the numeric keypad (NumLock on)
  uint16_t plain;    // no modifier
  uint16_t shift;    // with Shift
  uint16_t ctrl;     // with Ctrl
  uint16_t alt;      // with Alt
};

constexpr KeyRow keyRows[] = {
    {"Esc", 0x01, false, 0x011B, 0x011B, 0x011B, 0},
    {nullptr, 0x02, false, 0x0231, 0x0221, 0, 0x7800},
    {nullptr, 0x03, false, 0x0332, 0x0340, 0x0300, 0x7900},
    {nullptr, 0x04, false, 0x0433, 0x0423, 0, 0x7A00},
    {nullptr, 0x05, false, 0x0534, 0x0524, 0, 0x7B00},
    {nullptr, 0x06, false, 0x0635, 0x0625, 0, 0x7C00},
    {nullptr, 0x07, false, 0x0736, 0x075E, 0x071E, 0x7D00},
    {nullptr, 0x08, false, 0x0837, 0x0826, 0, 0x7E00},
    {nullptr, 0x09, false, 0x0938, 0x092A, 0, 0x7F00},
    {nullptr, 0x0A, false, 0x0A39, 0x0A28, 0, 0x8000},
    {nullptr, 0x0B, false, 0x0B30, 0x0B29, 0, 0x8100},
    {nullptr, 0x0C, false, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {nullptr, 0x0D, false, 0x0D3D, 0x0D2B, 0, 0x8300},
    {"Backspace", 0x0E, false, 0x0E08, 0x0E08, 0x0E7F, 0},
    {"Tab", 0x0F, false, 0x0F09, 0x0F00, 0, 0},
    {nullptr, 0x10, false, 0x1071, 0x1051, 0x1011, 0x1000},
    {nullptr, 0x11, false, 0x1177, 0x1157, 0x1117, 0x1100},
    {nullptr, 0x12, false, 0x1265, 0x1245, 0x1205, 0x1200},
    {nullptr, 0x13, false, 0x1372, 0x1352, 0x1312, 0x1300},
    {nullptr, 0x14, false, 0x1474, 0x1454, 0x1414, 0x1400},
    {nullptr, 0x15, false, 0x1579, 0x1559, 0x1519, 0x1500},
    {nullptr, 0x16, false, 0x1675, 0x1655, 0x1615, 0x1600},
    {nullptr, 0x17, false, 0x1769, 0x1749, 0x1709, 0x1700},
    {nullptr, 0x18, false, 0x186F, 0x184F, 0x180F, 0x1800},
    {nullptr, 0x19, false, 0x1970, 0x1950, 0x1910, 0x1900},
    {nullptr, 0x1A, false, 0x1A5B, 0x1A7B, 0x1A1B, 0},
    {nullptr, 0x1B, false, 0x1B5D, 0x1B7D, 0x1B1D, 0},
    {"Enter", 0x1C, false, 0x1C0D, 0x1C0D, 0x1C0A, 0},
    {nullptr, 0x1E, false, 0x1E61, 0x1E41, 0x1E01, 0x1E00},
    {nullptr, 0x1F, false, 0x1F73, 0x1F53, 0x1F13, 0x1F00},
    {nullptr, 0x20, false, 0x2064, 0x2044, 0x2004, 0x2000},
    {nullptr, 0x21, false, 0x2166, 0x2146, 0x2106, 0x2100},
    {nullptr, 0x22, false, 0x2267, 0x2247, 0x2207, 0x2200},
    {nullptr, 0x23, false, 0x2368, 0x2348, 0x2308, 0x2300},
    {nullptr, 0x24, false, 0x246A, 0x244A, 0x240A, 0x2400},
    {nullptr, 0x25, false, 0x256B, 0x254B, 0x250B, 0x2500},
    {nullptr, 0x26, false, 0x266C, 0x264C, 0x260C, 0x2600},
    {nullptr, 0x27, false, 0x273B, 0x273A, 0, 0},
    {nullptr, 0x28, false, 0x2827, 0x2822, 0, 0},
    {nullptr, 0x29, false, 0x2960, 0x297E, 0, 0},
    {nullptr, 0x2B, false, 0x2B5C, 0x2B7C, 0x2B1C, 0},
    {nullptr, 0x2C, false, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    {nullptr, 0x2D, false, 0x2D78, 0x2D58, 0x2D18, 0x2D00},
    {nullptr, 0x2E, false, 0x2E63, 0x2E43, 0x2E03, 0x2E00},
    {nullptr, 0x2F, false, 0x2F76, 0x2F56, 0x2F16, 0x2F00},
    {nullptr, 0x30, false, 0x3062, 0x3042, 0x3002, 0x3000},
    {nullptr, 0x31, false, 0x316E, 0x314E, 0x310E, 0x3100},
    {nullptr, 0x32, false, 0x326D, 0x324D, 0x320D, 0x3200},
    {nullptr, 0x33, false, 0x332C, 0x333C, 0, 0},
    {nullptr, 0x34, false, 0x342E, 0x343E, 0, 0},
    {nullptr, 0x35, false, 0x352F, 0x353F, 0, 0},
    {"Space", 0x39, false, 0x3920, 0x3920, 0x3920, 0x3920},
    {"F1", 0x3B, false, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {"F2", 0x3C, false, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3", 0x3D, false, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {"F4", 0x3E, false, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5", 0x3F, false, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {"F6", 0x40, false, 0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7", 0x41, false, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {"F8", 0x42, false, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9", 0x43, false, 0x4300, 0x5C00, 0x6600, 0x7000},
    {"F10", 0x44, false, 0x4400, 0x5D00, 0x6700, 0x7100},
    {"F11", 0x57, false, 0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12", 0x58, false, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // The grey cursor block: the read hands out character 0 for these.
    {"Home", 0x47, false, 0x4700, 0x4700, 0x7700, 0},
    {"Up", 0x48, false, 0x4800, 0x4800, 0, 0},
    {"PgUp", 0x49, false, 0x4900, 0x4900, 0x8400, 0},
    {"Left", 0x4B, false, 0x4B00, 0x4B00, 0x7300, 0},
    {"Right", 0x4D, false, 0x4D00, 0x4D00, 0x7400, 0},
    {"End", 0x4F, false, 0x4F00, 0x4F00, 0x7500, 0},
    {"Down", 0x50, false, 0x5000, 0x5000, 0, 0},
    {"PgDn", 0x51, false, 0x5100, 0x5100, 0x7600, 0},
    {"Ins", 0x52, false, 0x5200, 0x5200, 0, 0},
    {"Del", 0x53, false, 0x5300, 0x5300, 0, 0},
    // The keypad with NumLock on: digits and operators as characters; Shift undoes NumLock
    // and gives the cursor keys; Alt is the BIOS's entry of a character code by digits.
    {nullptr, 0x47, true, 0x4737, 0x4700, 0x7700, 0},
    {nullptr, 0x48, true, 0x4838, 0x4800, 0, 0},
    {nullptr, 0x49, true, 0x4939, 0x4900, 0x8400, 0},
    {nullptr, 0x4A, true, 0x4A2D, 0x4A2D, 0, 0},
    {nullptr, 0x4B, true, 0x4B34, 0x4B00, 0x7300, 0},
    {nullptr, 0x4C, true, 0x4C35, 0, 0, 0},
    {nullptr, 0x4D, true, 0x4D36, 0x4D00, 0x7400, 0},
    {nullptr, 0x4E, true, 0x4E2B, 0x4E2B, 0, 0},
    {nullptr, 0x4F, true, 0x4F31, 0x4F00, 0x7500, 0},
    {nullptr, 0x50, true, 0x5032, 0x5000, 0, 0},
    {nullptr, 0x51, true, 0x5133, 0x5100, 0x7600, 0},
    {nullptr, 0x52, true, 0x5230, 0x5200, 0, 0},
    {nullptr, 0x53, true, 0x532E, 0x5300, 0, 0},
    {nullptr, 0x37, true, 0x372A, 0x372A, 0, 0},
    {nullptr, 0x35, true, 0x352F, 0x352F, 0, 0},
    {nullptr, 0x1C, true, 0x1C0D, 0x1C0D, 0x1C0A, 0},
};

// The column of row that the BIOS uses with these modifiers.
uint16_t wordFor(const KeyRow& row, int modifiers) {
  if (modifiers & keyAlt) return row.alt;
  if (modifiers & keyCtrl) return row.ctrl;
  if (modifiers & keyShift) return row.shift;
  return row.plain;
}

// The keystroke of row with modifiers; false where the BIOS gives none.
bool keystrokeOf(const KeyRow& row, int modifiers, Keystroke& out) {
  uint16_t word = wordFor(row, modifiers);
  if (word == 0) return false;
  out = Keystroke{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
  return true;
}

// The main-block key that types c, and whether it takes Shift; nullptr if none does.
const KeyRow* rowTyping(char c, bool& shifted) {
  if (c < 0x20 || c > 0x7E) return nullptr;
  for (const KeyRow& row : keyRows) {
    if (row.keypad) continue;
    if ((row.plain & 0xFF) == static_cast<uint8_t>(c)) {
      shifted = false;
      return &row;
    }
    if ((row.shift & 0xFF) == static_cast<uint8_t>(c)) {
      shifted = true;
      return &row;
    }
  }
  return nullptr;
}

// Strip a leading modifier prefix ("Shift+", "Ctrl+", "Alt+") off name into modifiers.
bool stripModifier(std::string_view& name, int& modifiers) {
  static constexpr struct {
    std::string_view prefix;
    int modifier;
  } prefixes[] = {{"Shift+", keyShift}, {"Ctrl+", keyCtrl}, {"Alt+", keyAlt}};
  for (const auto& p : prefixes) {
    if (name.size() > p.prefix.size() && name.substr(0, p.prefix.size()) == p.prefix) {
      name.remove_prefix(p.prefix.size());
      modifiers |= p.modifier;
      return true;
    }
  }
  return false;
}

// The modifier prefixes of key names, without their "+".
constexpr std::string_view modifierNames[] = {"Shift", "Ctrl", "Alt"};

// What other programs and keyboards call keys whose names here are not near those names.
constexpr std::pair<std::string_view, std::string_view> otherKeyNames[] = {
    {"return", "Enter"}, {"pageup", "PgUp"}, {"pagedown", "PgDn"}, {"control", "Ctrl"}, {"ctl", "Ctrl"}};

// text in lower case.
std::string lowered(std::string_view text) {
  std::string low(text);
  for (char& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
  return low;
}

// The edits (insert, delete, replace, swap two neighbours) that turn a into b.
size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The name among names that word most likely means, ignoring case: the same name, a name
// of another program for it, a name the word starts with ("Esc" for "Escape"), else the
// one a few edits away; "" when none is near.
std::string_view nearestName(std::string_view word, const std::vector<std::string_view>& names) {
  const std::string low = lowered(word);
  for (std::string_view name : names)
    if (lowered(name) == low) return name;
  for (const auto& [other, name] : otherKeyNames)
    if (other == low && std::find(names.begin(), names.end(), name) != names.end()) return name;
  for (std::string_view name : names)
    if (name.size() >= 3 && low.compare(0, name.size(), lowered(name)) == 0) return name;
  std::string_view nearest;
  size_t best = low.size() / 3 + 1;  // this many edits or more make a different word
  for (std::string_view name : names) {
    // No fewer edits than the difference in length: a word far longer than every name (a
    // line of a megabyte) is near none, and is not compared letter by letter.
    const size_t lengths = low.size() > name.size() ? low.size() - name.size() : name.size() - low.size();
    if (lengths >= best) continue;
    const size_t distance = editDistance(low, lowered(name));
    if (distance < best) {
      best = distance;
      nearest = name;
    }
  }
  return nearest;
}

}  // namespace

bool biosKeystroke(PcKey key, int modifiers, Keystroke& out) {
  for (const KeyRow& row : keyRows) {
    if (row.scanCode == key.scanCode && row.keypad == key.keypad) return keystrokeOf(row, modifiers, out);
  }
  return false;
}

bool keystrokeForName(std::string_view name, Keystroke& out) {
  int modifiers = 0;
  while (stripModifier(name, modifiers)) {
  }
  if (name.size() == 1) {
    bool shifted = false;
    const KeyRow* row = rowTyping(name[0], shifted);
    return row && keystrokeOf(*row, modifiers | (shifted ? keyShift : 0), out);
  }
  for (const KeyRow& row : keyRows) {
    if (row.name && name == row.name) return keystrokeOf(row, modifiers, out);
  }
  return false;
}

bool keystrokeForCharacter(char c, Keystroke& out) {
  bool shifted = false;
  const KeyRow* row = rowTyping(c, shifted);
  return row && keystrokeOf(*row, shifted ? keyShift : 0, out);
}

bool nameForKeystroke(Keystroke key, std::string& name) {
  // The columns of a row in the order names are tried, with the prefix each takes; a
  // shifted character is named by itself ("A", "!"), a named key with "Shift+".
  static constexpr struct {
    int modifiers;
    const char* prefix;
  } columns[] = {{0, ""}, {keyShift, "Shift+"}, {keyCtrl, "Ctrl+"}, {keyAlt, "Alt+"}};
  for (const KeyRow& row : keyRows) {
    if (row.keypad) continue;  // the keypad has no names; its keys also come from the main block
    for (const auto& column : columns) {
      Keystroke stroke{};
      if (!keystrokeOf(row, column.modifiers, stroke) || !(stroke == key)) continue;
      if (row.name) {
        name = std::string(column.prefix) + row.name;
      } else if (column.modifiers == keyShift) {
        name = std::string(1, static_cast<char>(row.shift & 0xFF));
      } else {
        name = std::string(column.prefix) + static_cast<char>(row.plain & 0xFF);
      }
      return true;
    }
  }
  return false;
}

std::string nearestKeyName(std::string_view name) {
  // The modifiers up to the last "+" that is not the key itself ("Ctrl++" is Ctrl and "+").
  const size_t split = name.size() > 1 ? name.rfind('+', name.size() - 2) : std::string_view::npos;
  std::string_view key = split == std::string_view::npos ? name : name.substr(split + 1);
  std::string nearest;
  if (split != std::string_view::npos) {
    const std::vector<std::string_view> modifiers(std::begin(modifierNames), std::end(modifierNames));
    std::string_view rest = name.substr(0, split + 1);
    while (!rest.empty()) {
      const size_t plus = rest.find('+');
      const std::string_view modifier = nearestName(rest.substr(0, plus), modifiers);
      if (modifier.empty()) return "";
      nearest += std::string(modifier) + "+";
      rest.remove_prefix(plus + 1);
    }
  }
  if (key.size() == 1) {
    nearest += key;
  } else {
    std::vector<std::string_view> keys;
    for (const KeyRow& row : keyRows)
      if (row.name) keys.push_back(row.name);
    const std::string_view named = nearestName(key, keys);
    if (named.empty()) return "";
    nearest += named;
  }
  Keystroke keystroke{};
  return nearest == name || keystrokeForName(nearest, keystroke) ? nearest : "";
}

}  // namespace efield
