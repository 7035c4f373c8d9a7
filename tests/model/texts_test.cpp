// The tables of texts: every text stays inside its button or box, measured from the 8-pixel
// width of its glyphs, and clear of the controls beside it; the prompts keep their digits
// where the Russian ones have them; every language has every text; the command line's
// names of the languages.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/layout.h"
#include "model/texts.h"
#include "languages.h"
#include "platform/fonts.h"

namespace efield {

namespace {

// A closed rectangle of pixels (or of text cells).
struct Box {
  int x1, y1, x2, y2;
};

// A text with the box its ink must stay strictly inside and the rectangles it must not touch.
struct Placement {
  std::string name;
  PlacedText text;
  Box inside;
  std::vector<Box> keepClear;
};

// The rectangle as a box of pixels.
Box boxOf(const Rect& r) { return Box{r.x1, r.y1, r.x2, r.y2}; }
// The frame of menu button b.
Box menuButton(int b) { return boxOf(menuButtonFrame(b)); }
// The inner of the two green frames of a dialog's panel.
Box innerFrameOf(const Rect& panel) { return Box{panel.x1 + 2, panel.y1 + 2, panel.x2 - 2, panel.y2 - 2}; }

// The prompt line: below the buttons, above the separator, on the screen.
const Box promptLine{-1, menuButtonFrame(0).y2, screenWidth, separatorRow};
const Box messageInner = innerFrameOf(messageBox);
// Button frames drawn in the dialogs.
const Box okButton = boxOf(messageOkButton[0]);
const Box leftButton = boxOf(choiceButtons[0]);
const Box rightButton = boxOf(choiceButtons[1]);
const Box choiceInner = innerFrameOf(helpChoiceBox);
const Box taskPageInner = innerFrameOf(taskPageBox);
const Box helpPageInner = innerFrameOf(helpPageBox);
const Box pageOk = boxOf(pageOkButton[0]);
const Box settingsInner = innerFrameOf(settingsBox);
const Box settingsOk = boxOf(settingsOkButton);
const std::vector<Box> settingsControls{
    boxOf(settingsCheckBox),
    boxOf(settingsSpinners.chargeRadius),
    boxOf(settingsSpinners.gridColor),
    boxOf(settingsSpinners.gridColumns),
    boxOf(settingsSpinners.fieldLineColor),
    boxOf(settingsSpinners.equipotentialColor),
    boxOf(settingsSpinners.backgroundColor),
    boxOf(settingsSpinners.fieldLineLimit),
    settingsOk,
};

// Every text of the graphics screen with its box.
std::vector<Placement> graphicsPlacements(const TextTable& t) {
  std::vector<Placement> all;
  auto add = [&all](std::string name, const PlacedText& text, Box inside, std::vector<Box> keepClear = {}) {
    all.push_back(Placement{std::move(name), text, inside, std::move(keepClear)});
  };
  const auto index = [](const char* name, int i) { return std::string(name) + "[" + std::to_string(i) + "]"; };
  for (int i = 0; i < 3; ++i) add(index("menu.help", i), t.menu.help[i], menuButton(0));
  for (int i = 0; i < 2; ++i) add(index("menu.fieldLines", i), t.menu.fieldLines[i], menuButton(1));
  for (int i = 0; i < 2; ++i) add(index("menu.equipotential", i), t.menu.equipotential[i], menuButton(2));
  add("menu.clear", t.menu.clear, menuButton(3));
  add("menu.settings", t.menu.settings, menuButton(4));
  add("menu.exit", t.menu.exit, menuButton(5));
  add("menu.stop", t.menu.stop, menuButton(5));
  add("prompts.charge", t.prompts.charge, promptLine);
  add("prompts.potential", t.prompts.potential, promptLine);
  const MessageTexts& m = t.messages;
  for (int i = 0; i < 2; ++i) add(index("messages.accuracyError", i), m.accuracyError[i], messageInner, {okButton});
  add("messages.noCharges", m.noCharges, messageInner, {okButton});
  for (int i = 0; i < 2; ++i)
    add(index("messages.clearQuestion", i), m.clearQuestion[i], messageInner, {leftButton, rightButton});
  add("messages.clearWholeScreen", m.clearWholeScreen, leftButton);
  add("messages.clearLinesOnly", m.clearLinesOnly, rightButton);
  add("messages.ok", m.ok, okButton);
  const HelpTexts& h = t.help;
  for (int i = 0; i < 2; ++i) add(index("help.choiceQuestion", i), h.choiceQuestion[i], choiceInner, {leftButton, rightButton});
  for (int i = 0; i < 2; ++i) add(index("help.taskButton", i), h.taskButton[i], leftButton);
  add("help.helpButton", h.helpButton, rightButton);
  for (int i = 0; i < 14; ++i) add(index("help.taskPage", i), h.taskPage[i], taskPageInner, {pageOk});
  for (int i = 0; i < 14; ++i) add(index("help.helpPage", i), h.helpPage[i], helpPageInner, {pageOk});
  add("help.ok", h.ok, pageOk);
  const SettingsTexts& s = t.settings;
  add("settings.hideChargeValue", s.hideChargeValue, settingsInner, settingsControls);
  add("settings.chargeRadius", s.chargeRadius, settingsInner, settingsControls);
  add("settings.gridColor", s.gridColor, settingsInner, settingsControls);
  add("settings.gridColumns", s.gridColumns, settingsInner, settingsControls);
  add("settings.fieldLineColor", s.fieldLineColor, settingsInner, settingsControls);
  add("settings.equipotentialColor", s.equipotentialColor, settingsInner, settingsControls);
  add("settings.backgroundColor", s.backgroundColor, settingsInner, settingsControls);
  for (int i = 0; i < 2; ++i) add(index("settings.fieldLineLimit", i), s.fieldLineLimit[i], settingsInner, settingsControls);
  add("settings.limitExponent", s.limitExponent, settingsInner, settingsControls);
  add("settings.ok", s.ok, settingsOk);
  return all;
}

// Whether the 8 × 8 cell of every character but a blank keeps a free pixel between itself
// and its box's frame, and does not reach the rectangles it must keep clear of, or touch them.
bool fits(const Placement& p) {
  const std::string codes = toCp866(p.text.text);
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == ' ') continue;
    const Box cell{p.text.x + 8 * static_cast<int>(i), p.text.y, p.text.x + 8 * static_cast<int>(i) + 7, p.text.y + 7};
    if (cell.x1 < p.inside.x1 + 2 || cell.x2 > p.inside.x2 - 2 || cell.y1 < p.inside.y1 + 2 || cell.y2 > p.inside.y2 - 2)
      return false;
    for (const Box& control : p.keepClear) {
      const bool apart = cell.x2 + 1 < control.x1 || control.x2 < cell.x1 - 1 || cell.y2 + 1 < control.y1 ||
                         control.y2 < cell.y1 - 1;
      if (!apart) return false;
    }
  }
  return true;
}

// The names of the graphics-screen texts of the table that run over their box or touch it.
std::set<std::string> textsThatDoNotFit(const TextTable& t) {
  std::set<std::string> names;
  for (const Placement& p : graphicsPlacements(t))
    if (!fits(p)) names.insert(p.name);
  return names;
}

// The texts of the title screen, which counts in cells: the box's cyan inside is columns 26
// to 54, rows 8 to 17; the request for a key stands on a row of its own under the box.
std::vector<Placement> titlePlacements(const TitleTexts& t) {
  const Box boxInside{26, 8, 54, 17}, underTheBox{1, 19, 80, 25};
  return {
      {"title.institution", t.institution, boxInside, {}}, {"title.upperRule", t.upperRule, boxInside, {}},
      {"title.madeBy", t.madeBy, boxInside, {}},           {"title.author", t.author, boxInside, {}},
      {"title.lowerRule", t.lowerRule, boxInside, {}},     {"title.fieldLines", t.fieldLines, boxInside, {}},
      {"title.conjunction", t.conjunction, boxInside, {}}, {"title.equipotentials", t.equipotentials, boxInside, {}},
      {"title.version", t.version, boxInside, {}},         {"title.pressKey", t.pressKey, underTheBox, {}},
  };
}

std::set<std::string> titleTextsThatDoNotFit(const TitleTexts& t) {
  std::set<std::string> names;
  for (const Placement& p : titlePlacements(t)) {
    const int last = p.text.x + static_cast<int>(toCp866(p.text.text).size()) - 1;
    if (p.text.x < p.inside.x1 || last > p.inside.x2 || p.text.y < p.inside.y1 || p.text.y > p.inside.y2)
      names.insert(p.name);
  }
  return names;
}

// The texts of every language but the program's own were placed for this program.
TEST(TextTables, EveryTranslatedTextStaysInsideItsBox) {
  for (Language language : allLanguages()) {
    if (language == Language::russian) continue;
    EXPECT_EQ(textsThatDoNotFit(textsOf(language)), std::set<std::string>{}) << languageName(language);
    EXPECT_EQ(titleTextsThatDoNotFit(textsOf(language).title), std::set<std::string>{}) << languageName(language);
  }
}

// The Russian texts are the program's own, placed as they always were: the last but one
// line of the task page ends next to the page's inner frame, and the label of the
// equipotential colour reaches its spinner; the rest keep clear.
TEST(TextTables, RussianTextsTouchOnlyTheirTwoFrames) {
  EXPECT_EQ(textsThatDoNotFit(textsOf(Language::russian)),
            (std::set<std::string>{"help.taskPage[12]", "settings.equipotentialColor"}));
  EXPECT_EQ(titleTextsThatDoNotFit(textsOf(Language::russian).title), std::set<std::string>{});
}

// A box too small for its text, a text next to a frame, and a control in its way are found;
// blanks may lie over a control.
TEST(TextTables, TheMeasureFindsAnOverrun) {
  const PlacedText text{20, 20, "Exit"};  // cells from x 20 to 51, y 20 to 27
  struct MeasureCase {
    const char* name;
    PlacedText text;
    Box inside;
    std::vector<Box> keepClear;
    bool fits;
  };
  const MeasureCase cases[] = {
      {"one free pixel all round", text, Box{18, 18, 53, 29}, {}, true},
      {"next to the right frame", text, Box{18, 18, 52, 29}, {}, false},
      {"over the right frame", text, Box{18, 18, 45, 29}, {}, false},
      {"next to the left frame", text, Box{19, 18, 53, 29}, {}, false},
      {"next to the bottom frame", text, Box{18, 18, 53, 28}, {}, false},
      {"a control one pixel away", text, Box{18, 18, 53, 29}, {Box{53, 0, 60, 40}}, true},
      {"a control next to it", text, Box{18, 18, 53, 29}, {Box{52, 0, 60, 40}}, false},
      {"a control across it", text, Box{18, 18, 53, 29}, {Box{30, 24, 35, 40}}, false},
      {"blanks over a control", PlacedText{20, 20, "E    t"}, Box{18, 18, 80, 29}, {Box{29, 0, 58, 40}}, true},
  };
  for (const MeasureCase& c : cases) EXPECT_EQ(fits(Placement{c.name, c.text, c.inside, c.keepClear}), c.fits) << c.name;
}

// The screen shows code page 866: a character outside it would come out as "?".
TEST(TextTables, EveryTextIsInTheScreensCodePage) {
  for (Language language : allLanguages()) {
    std::vector<Placement> all = graphicsPlacements(textsOf(language));
    for (const Placement& p : titlePlacements(textsOf(language).title)) all.push_back(p);
    for (const Placement& p : all) {
      const std::string text = p.text.text, codes = toCp866(text);
      EXPECT_EQ(std::count(codes.begin(), codes.end(), '?'), std::count(text.begin(), text.end(), '?')) << p.name;
    }
  }
}

// Typed digits and the minus sign stand at the same place in every language: the prompt
// text ends in two blanks at the same x.
TEST(TextTables, PromptsEndWhereTheRussianOnesDo) {
  const auto endOf = [](const PlacedText& p) { return p.x + 8 * static_cast<int>(toCp866(p.text).size()); };
  for (Language language : allLanguages()) {
    const PromptTexts& prompts = textsOf(language).prompts;
    EXPECT_EQ(endOf(prompts.charge), 440);
    EXPECT_EQ(endOf(prompts.potential), 476);
    for (const PlacedText& p : {prompts.charge, prompts.potential}) {
      EXPECT_EQ(std::string(p.text).substr(std::string(p.text).size() - 2), "  ") << p.text;
      EXPECT_EQ(p.y, 65);
    }
  }
}

// A text of every language is there: a table that leaves out a field does not build, but
// one that gives fewer lines than a text has (an array) leaves the last ones null.
TEST(TextTables, EveryLanguageHasEveryText) {
  for (Language language : allLanguages()) {
    const TextTable& t = textsOf(language);
    std::vector<Placement> all = graphicsPlacements(t);
    for (const Placement& p : titlePlacements(t.title)) all.push_back(p);
    for (const Placement& p : all) EXPECT_NE(p.text.text, nullptr) << languageName(language) << " " << p.name;
  }
}

// A known name gives its language whatever was there before; any other leaves it alone.
TEST(TextTables, LanguagesByTheirNames) {
  struct NameCase {
    std::string name;
    bool known;
    Language language;  // when known
  };
  std::vector<NameCase> cases = {{"EN", false, {}}, {"", false, {}}, {"eng", false, {}}, {"r", false, {}}};
  for (const LanguageRow& row : languages) {
    cases.push_back({std::string(row.name), true, row.language});
    cases.push_back({std::string(row.name) + " ", false, {}});
  }
  for (const NameCase& c : cases) {
    for (Language before : allLanguages()) {
      Language language = before;
      EXPECT_EQ(parseLanguage(c.name, language), c.known) << c.name;
      EXPECT_EQ(language, c.known ? c.language : before) << c.name;
    }
  }
}

// A locale gives its language when the program speaks it, and any other locale, or none,
// the program's own.
TEST(TextTables, LanguagesOfLocales) {
  const struct {
    const char* locale;
    Language language;
  } cases[] = {
      {"en_US.UTF-8", Language::english}, {"en_GB", Language::english},   {"en", Language::english},
      {"en.UTF-8", Language::english},    {"en@quot", Language::english},  {"ru_RU.UTF-8", Language::russian},
      {"ru_UA.KOI8-U", Language::russian}, {"ru", Language::russian},      {"de_DE.UTF-8", Language::russian},
      {"C", Language::russian},           {"C.UTF-8", Language::russian},  {"POSIX", Language::russian},
      {"", Language::russian},            {"eng_US", Language::russian},   {"e", Language::russian},
  };
  for (const auto& c : cases) EXPECT_EQ(languageOfLocale(c.locale), c.language) << c.locale;
}

}  // namespace

}  // namespace efield
