// Text from outside in a message: one printable line of bounded length, whatever the text.
#include <gtest/gtest.h>

#include <string>

#include "session/script.h"

namespace efield {

namespace {

struct MessageTextCase {
  const char* name;
  // A std::string and not a C string, because a text may hold a NUL byte in its middle.
  std::string text;   // as it came from a script, a path or an argument
  std::string shown;  // as the message shows it
};
// A failure names the case by this, not by its raw bytes, which may be control codes or a megabyte
// long.
void PrintTo(const MessageTextCase& c, std::ostream* out) { *out << c.name; }

class MessageText : public ::testing::TestWithParam<MessageTextCase> {};

TEST_P(MessageText, IsPrintableAndShort) { EXPECT_EQ(escapeForMessage(GetParam().text), GetParam().shown); }

// The limit is 200 bytes of the text as it came, not of what is shown: one byte more and the
// message ends in "...".
const std::string whole(200, 'a');  // the longest text shown whole

// Valid UTF-8 stays as it is except for control codes: C2 9B is one and is escaped, C2 A0 is a
// no-break space and stays. Bytes that form no valid character are escaped one by one. Some
// literals are split, as in "\x9b" "b", because the b would otherwise be read as another hex
// digit. In CutBeforeALetter the two-byte letter would end at byte 201, so it is left out whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageText,
    ::testing::Values(
        MessageTextCase{"Plain", "click", "click"}, MessageTextCase{"Empty", "", ""},
        MessageTextCase{"Cyrillic", "урок.txt", "урок.txt"},
        MessageTextCase{"Newline", "a\nb", "a\\x0Ab"},
        MessageTextCase{"CarriageReturn", "a\rb", "a\\x0Db"},
        MessageTextCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
        MessageTextCase{"TerminalEscape", "\x1b[2J", "\\x1B[2J"},
        MessageTextCase{"Delete", "\x7f", "\\x7F"},
        MessageTextCase{"C1ControlInUtf8", "a\xc2\x9b" "b", "a\\xC2\\x9Bb"},
        MessageTextCase{"NoBreakSpaceStays", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
        MessageTextCase{"InvalidBytesEscaped", "a\xff\xfe" "b", "a\\xFF\\xFEb"},
        MessageTextCase{"FourByteCharacterStays", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        MessageTextCase{"StrayContinuationByte", "\x80z", "\\x80z"},
        MessageTextCase{"LeadByteWithoutItsEnd", "a\xd0", "a\\xD0"},
        MessageTextCase{"LeadByteBeforeASpace", "\xe2\x82 x", "\\xE2\\x82 x"},
        MessageTextCase{"OverlongSlash", "\xc0\xaf", "\\xC0\\xAF"},
        MessageTextCase{"OverlongThreeBytes", "\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
        MessageTextCase{"Surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        MessageTextCase{"PastTheLastCode", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        MessageTextCase{"LastCodeStays", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        MessageTextCase{"LongestShownWhole", whole, whole},
        MessageTextCase{"OneByteMoreCut", whole + "b", whole + "..."},
        MessageTextCase{"MegabyteCut", std::string(1 << 20, '1'), std::string(200, '1') + "..."},
        // 199 ASCII bytes and a two-byte letter that a cut at 200 would split.
        MessageTextCase{"CutBeforeALetter", std::string(199, 'a') + "ж" + "z", std::string(199, 'a') + "..."},
        MessageTextCase{"EscapesCountAsOneByteEach", std::string(300, '\n'),
                        [] {
                          std::string s;
                          // Of the 300 newlines 200 are shown, each as four characters, so the
                          // message grows to 800 characters before its dots: escaping does not use
                          // up the limit faster.
                          for (int i = 0; i < 200; ++i) s += "\\x0A";
                          return s + "...";
                        }()}),
    [](const ::testing::TestParamInfo<MessageTextCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace efield
