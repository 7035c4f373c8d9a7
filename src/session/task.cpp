#include "session/task.h"

#include <cmath>
#include <cstdlib>

#include "model/languages.h"
#include "platform/screen.h"
#include "session/script.h"

namespace efield {

// The words of a check after `check`:
//   charges N [M]                      N charges (or N to M)
//   total V [± T]                      the typed values add up to V
//   potential X Y [=] V ± T            φ at (X, Y)
//   field X Y zero ± T                 E at (X, Y) at most T
//   field X Y strength [=] S ± T       E at (X, Y)
//   field X Y direction [=] D ± T      the direction of E, degrees counter-clockwise from the right
//   equipotential X Y X Y … ± T        φ at the points no more than T apart
//   equipotential X Y X Y … = V ± T    φ at every point V ± T
//   drawn fieldlines                   the field lines of the charges as they are
//   drawn equipotential U              the line of typed potential U of the charges as they are
//   kept                               the lesson's charges are there as it placed them
// ± may be written +-, and may touch its tolerance (±0.5); a number may have a decimal comma
// (0,5), as Russian writes it.

namespace {

// The words of text, split at blanks, a ± (or +-) that touches the number after it a word
// of its own; a word from '#' on ends them (a comment).
std::vector<std::string_view> splitCheckWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (text[start] == '#') break;
    std::string_view word = text.substr(start, i - start);
    for (const std::string_view sign : {std::string_view("±"), std::string_view("+-")}) {
      if (word.size() > sign.size() && word.starts_with(sign)) {
        words.push_back(sign);
        word.remove_prefix(sign.size());
        break;
      }
    }
    words.push_back(word);
  }
  return words;
}

// A check's words, read from the front.
struct CheckReader {
  std::vector<std::string_view> words;
  size_t next = 0;
  std::string* error;

  bool fail(const std::string& what) {
    *error = what;
    return false;
  }
  bool atEnd() const { return next >= words.size(); }
  std::string_view peek() const { return atEnd() ? std::string_view() : words[next]; }
  // Take word if it comes next.
  bool take(std::string_view word) {
    if (peek() != word) return false;
    ++next;
    return true;
  }
  // A real number, as the probe shows them (digits, a point or a comma, a sign, an exponent).
  bool readNumber(double& value, const char* what) {
    if (atEnd()) return fail(std::string("check needs ") + what);
    std::string word(words[next]);
    if (const size_t comma = word.find(','); comma != std::string::npos && word.find('.') == std::string::npos)
      word[comma] = '.';
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0' || !std::isfinite(value) || word.find_first_of("xXnNiI") != std::string::npos)
      return fail("bad number \"" + escapeForMessage(words[next]) + "\"");
    ++next;
    return true;
  }
  bool readWhole(long& value, const char* what) {
    if (atEnd()) return fail(std::string("check needs ") + what);
    if (!parseDecimal(words[next], value)) return fail("bad number \"" + escapeForMessage(words[next]) + "\"");
    ++next;
    return true;
  }
  bool readPoint(TaskPoint& point) {
    long x = 0, y = 0;
    if (!readWhole(x, "X and Y") || !readWhole(y, "X and Y")) return false;
    if (x < 0 || x >= screenWidth) return fail("x " + std::to_string(x) + " is outside 0-" + std::to_string(screenWidth - 1));
    if (y < 0 || y >= screenHeight) return fail("y " + std::to_string(y) + " is outside 0-" + std::to_string(screenHeight - 1));
    point = TaskPoint{int(x), int(y)};
    return true;
  }
  // "± T" (or "+- T"), T not negative.
  bool readTolerance(double& tolerance) {
    if (!take("±") && !take("+-")) return fail("check needs \"± T\", the tolerance");
    if (!readNumber(tolerance, "a tolerance after ±")) return false;
    if (tolerance < 0) return fail("negative tolerance");
    return true;
  }
  // [=] V ± T
  bool readValueAndTolerance(TaskCheck& check, const char* what) {
    take("=");
    return readNumber(check.value, what) && readTolerance(check.tolerance);
  }
  bool finish() { return atEnd() || fail("extra word \"" + escapeForMessage(peek()) + "\""); }
};

bool readCharges(CheckReader& reader, TaskCheck& check) {
  check.kind = CheckKind::charges;
  if (!reader.readWhole(check.least, "a number of charges")) return false;
  check.most = check.least;
  if (!reader.atEnd() && !reader.readWhole(check.most, "a number of charges")) return false;
  if (check.least < 0 || check.most < check.least) return reader.fail("charges needs N or N M, 0 ≤ N ≤ M");
  return true;
}

bool readTotal(CheckReader& reader, TaskCheck& check) {
  check.kind = CheckKind::total;
  reader.take("=");
  if (!reader.readNumber(check.value, "the total charge")) return false;
  return reader.atEnd() || reader.readTolerance(check.tolerance);
}

bool readPotential(CheckReader& reader, TaskCheck& check) {
  check.kind = CheckKind::potential;
  check.points.resize(1);
  return reader.readPoint(check.points[0]) && reader.readValueAndTolerance(check, "the potential");
}

bool readField(CheckReader& reader, TaskCheck& check) {
  check.points.resize(1);
  if (!reader.readPoint(check.points[0])) return false;
  if (reader.take("zero")) {
    check.kind = CheckKind::fieldZero;
    return reader.readTolerance(check.tolerance);
  }
  if (reader.take("strength")) {
    check.kind = CheckKind::fieldStrength;
    return reader.readValueAndTolerance(check, "the strength");
  }
  if (reader.take("direction")) {
    check.kind = CheckKind::fieldDirection;
    return reader.readValueAndTolerance(check, "the direction in degrees");
  }
  return reader.fail("field X Y needs zero, strength or direction");
}

bool readEquipotential(CheckReader& reader, TaskCheck& check) {
  while (!reader.atEnd() && reader.peek() != "=" && reader.peek() != "±" && reader.peek() != "+-") {
    TaskPoint point;
    if (check.points.size() == largestCheckPoints)
      return reader.fail("more than " + std::to_string(largestCheckPoints) + " points, too many for a check");
    if (!reader.readPoint(point)) return false;
    check.points.push_back(point);
  }
  if (check.points.size() < 2) return reader.fail("equipotential needs two points or more");
  if (reader.take("=")) {
    check.kind = CheckKind::givenPotential;
    if (!reader.readNumber(check.value, "the potential")) return false;
  } else {
    check.kind = CheckKind::samePotential;
  }
  return reader.readTolerance(check.tolerance);
}

bool readDrawn(CheckReader& reader, TaskCheck& check) {
  if (reader.take("fieldlines")) {
    check.kind = CheckKind::fieldLinesDrawn;
    return true;
  }
  if (!reader.take("equipotential")) return reader.fail("drawn needs fieldlines or equipotential U");
  check.kind = CheckKind::equipotentialDrawn;
  long typed = 0;
  if (!reader.readWhole(typed, "the potential U")) return false;
  if (typed == 0 || typed < -99 || typed > 99) return reader.fail("a potential line is typed from -99 to 99, not 0");
  check.value = double(typed);
  return true;
}

// One check from its words.
bool readCheck(CheckReader& reader, TaskCheck& check) {
  using Reader = bool (*)(CheckReader&, TaskCheck&);
  static const struct {
    std::string_view word;
    Reader read;
  } kinds[] = {
      {"charges", readCharges}, {"total", readTotal}, {"potential", readPotential},
      {"field", readField},     {"equipotential", readEquipotential}, {"drawn", readDrawn},
      {"kept", [](CheckReader&, TaskCheck& c) { c.kind = CheckKind::kept; return true; }},
  };
  if (reader.atEnd()) return reader.fail("check needs what to check");
  for (const auto& kind : kinds) {
    if (reader.take(kind.word)) return kind.read(reader, check) && reader.finish();
  }
  return reader.fail("unknown check \"" + escapeForMessage(reader.peek()) +
                     "\" (charges, total, potential, field, equipotential, drawn or kept)");
}

// The words of a line one blank apart.
std::string joinWords(const std::vector<std::string_view>& words) {
  std::string joined;
  for (std::string_view word : words) joined += (joined.empty() ? "" : " ") + std::string(word);
  return joined;
}

}  // namespace

bool parseTaskLine(std::string_view command, std::string_view rest, Task& task, std::string& error) {
  if (task.text.size() + task.checks.size() == largestTaskLines) {
    error = "more than " + std::to_string(largestTaskLines) + " task and check lines, too many for a task";
    return false;
  }
  if (command == "task") {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    TaskText line;
    for (const LanguageRow& row : languages) {
      const std::string_view language = row.name;
      const size_t length = language.size();
      const bool named = rest.substr(0, length) == language &&
                         (rest.size() == length || rest[length] == ' ' || rest[length] == '\t');
      if (!named) continue;
      line.language = std::string(language);
      rest.remove_prefix(length);
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
      break;
    }
    line.text = std::string(rest);
    task.text.push_back(line);
    return true;
  }
  CheckReader reader{splitCheckWords(rest), 0, &error};
  TaskCheck check;
  if (!readCheck(reader, check)) return false;
  check.source = joinWords(reader.words);
  task.checks.push_back(check);
  return true;
}

std::vector<std::string> taskTextIn(const Task& task, std::string_view language) {
  std::vector<std::string> lines;
  for (const TaskText& line : task.text) {
    if (line.language.empty() || line.language == language) lines.push_back(line.text);
  }
  return lines;
}

std::string writeTaskLines(const Task& task) {
  std::string lines;
  for (const TaskText& line : task.text) {
    lines += "task " + (line.language.empty() ? "" : line.language + " ") + line.text + "\n";
  }
  for (const TaskCheck& check : task.checks) lines += "check " + check.source + "\n";
  return lines;
}

bool sameTask(const Task& a, const Task& b) { return writeTaskLines(a) == writeTaskLines(b); }

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace efield
