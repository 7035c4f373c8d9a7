// The pages that describe the script commands, the languages and the views by hand,
// README.md and the manual page, against the tables they describe (the script commands of
// session/script, the languages of model/languages.h, the views of platform/views.h): a
// command, a language or a view added to its table and not to the pages, or left in the
// pages when it goes, fails here. efield --help is written from the tables themselves.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/languages.h"
#include "platform/views.h"
#include "session/script.h"

namespace efield {

namespace {

std::string readSourceFile(const std::string& name) {
  std::ifstream file(std::string(EFIELD_SOURCE_DIR) + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::set<std::string> commandNames() {
  std::set<std::string> names;
  for (std::string_view name : scriptCommandNames()) names.insert(std::string(name));
  return names;
}

// The first word of each `span` in the first cell of the rows of the README's table of
// script lines: "key" of `key K`, "press" and "release" of `press X Y [...]`, `release X Y [...]`.
std::set<std::string> readmeCommands(const std::string& readme) {
  std::set<std::string> names;
  const std::vector<std::string> lines = linesOf(readme);
  size_t i = 0;
  while (i < lines.size() && lines[i].rfind("A script has one command per line", 0) != 0) ++i;
  for (i += 1; i < lines.size() && (lines[i].empty() || lines[i][0] != '|'); ++i) {}
  for (i += 2; i < lines.size() && !lines[i].empty() && lines[i][0] == '|'; ++i) {
    const std::string cell = lines[i].substr(1, lines[i].find(" | ", 1));
    for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', cell.find('`', open + 1) + 1)) {
      const size_t end = cell.find_first_of(" `", open + 1);
      names.insert(cell.substr(open + 1, end - open - 1));
    }
  }
  return names;
}

// The first word of the entries (.TP, .TQ) of the manual page's sections SCRIPTS (up to its
// key names) and TASKS, with the quotes and font changes of troff taken out.
std::set<std::string> manualPageCommands(const std::string& page) {
  std::set<std::string> names;
  bool inCommands = false, entryNext = false;
  for (const std::string& line : linesOf(page)) {
    if (line.rfind(".SH", 0) == 0 || line.rfind(".SS", 0) == 0) {
      inCommands = line == ".SH SCRIPTS" || line == ".SH TASKS";
    } else if (inCommands && (line == ".TP" || line == ".TQ")) {
      entryNext = true;
      continue;
    } else if (entryNext && line.rfind(".B", 0) == 0) {
      std::string words = line.substr(line.find(' ') + 1);
      std::erase(words, '"');
      names.insert(words.substr(0, words.find(' ')));
    }
    entryNext = false;
  }
  return names;
}

TEST(Documentation, TheReadmeTableHasEveryScriptCommand) {
  EXPECT_EQ(readmeCommands(readSourceFile("README.md")), commandNames());
}

TEST(Documentation, TheManualPageHasEveryScriptCommand) {
  EXPECT_EQ(manualPageCommands(readSourceFile("packaging/efield.1")), commandNames());
}

// The help names every command among those of its section.
TEST(Documentation, TheHelpHasEveryScriptCommand) {
  const std::string help = describeScriptCommands(ScriptSection::input) + describeScriptCommands(ScriptSection::task) +
                           describeScriptCommands(ScriptSection::handedIn);
  for (const std::string& name : commandNames()) {
    EXPECT_TRUE(help.find("  " + name + " ") != std::string::npos || help.find(", " + name + " ") != std::string::npos)
        << name;
  }
}

// Each page gives --lang and a task line's language with every name of the list, and no
// other: "--lang ru|en", "task [ru|en]" (on the manual page in troff: .BR "\-\-lang ru" | en).
TEST(Documentation, ThePagesNameEveryLanguage) {
  const std::string names = joinLanguageNames("|", "|");
  const std::string readme = readSourceFile("README.md");
  EXPECT_NE(readme.find("efield --lang " + names + " "), std::string::npos) << names;
  std::string page;
  for (char c : readSourceFile("packaging/efield.1"))
    if (c != '"' && c != ' ' && c != '\\') page += c;
  EXPECT_NE(page.find(".BR--lang" + names + "\n"), std::string::npos) << names;
  EXPECT_NE(page.find(".BRtask[" + names + "]"), std::string::npos) << names;
}

// Each view with its window key as the rows of README.md's table of views show them:
// "arrows (F5)" of the row "| `arrows` (F5) | ... |".
std::set<std::string> readmeViews(const std::string& readme) {
  std::set<std::string> views;
  const std::vector<std::string> lines = linesOf(readme);
  size_t i = 0;
  while (i < lines.size() && lines[i] != "| view | what it shows |") ++i;
  for (i += 2; i < lines.size() && lines[i].rfind("| `", 0) == 0; ++i) {
    const std::string cell = lines[i].substr(2, lines[i].find(" | ", 2) - 2);
    std::string view;
    for (char c : cell)
      if (c != '`') view += c;
    views.insert(view);
  }
  return views;
}

// The words in bold (.B) of the manual page's entry of --view, up to the next entry.
std::set<std::string> manualPageViews(const std::string& page) {
  std::set<std::string> names;
  bool inEntry = false;
  for (const std::string& line : linesOf(page)) {
    if (line.rfind(".BI \\-\\-view", 0) == 0) {
      inEntry = true;
    } else if (inEntry && (line == ".TP" || line.rfind(".SH", 0) == 0)) {
      break;
    } else if (inEntry && line.rfind(".B ", 0) == 0) {
      names.insert(line.substr(3));
    }
  }
  return names;
}

TEST(Documentation, ThePagesNameEveryViewWithItsKey) {
  std::set<std::string> withKeys, names;
  for (const ViewRow& row : viewRows) {
    withKeys.insert(std::string(row.name) + " (" + std::string(row.windowKey) + ")");
    names.insert(std::string(row.name));
  }
  EXPECT_EQ(readmeViews(readSourceFile("README.md")), withKeys);
  EXPECT_EQ(manualPageViews(readSourceFile("packaging/efield.1")), names);
}

}  // namespace

}  // namespace efield
