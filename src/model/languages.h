#pragma once
// The languages the program speaks, in one list. Everything that names a language derives
// from it: the table of texts of each (model/texts.cpp, which does not build without one
// for every row), --lang and its help, the page's choice, the language of a task's line, and
// the tests that run in every language.
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace efield {

// A language, as the program's record and the tests name it.
enum class Language { russian, english };

// One language: how the command line, the page's address and a task's line call it, and
// how the help, which is in English, calls it.
struct LanguageRow {
  Language language;
  std::string_view name;       // "ru"
  std::string_view inEnglish;  // "Russian"
};

// Every language, in the order of the enum; the first is the program's own, spoken when
// none is chosen.
constexpr LanguageRow languages[] = {
    {Language::russian, "ru", "Russian"},
    {Language::english, "en", "English"},
};
constexpr size_t languageCount = std::size(languages);
constexpr Language defaultLanguage = languages[0].language;

// Whether every row stands at the place of its enum value, so that a language is its index.
constexpr bool rowsFollowTheEnum() {
  for (size_t i = 0; i < languageCount; ++i)
    if (languages[i].language != static_cast<Language>(i)) return false;
  return true;
}
static_assert(rowsFollowTheEnum(), "the rows of languages follow the order of the enum Language");

// The row of language.
constexpr const LanguageRow& rowOf(Language language) { return languages[static_cast<size_t>(language)]; }
// The name of language ("ru").
constexpr std::string_view languageName(Language language) { return rowOf(language).name; }
// The language a locale names by its first letters ("en" of "en_US.UTF-8", "ru", "de" of
// "de_DE@euro") when it is one of the program's, else the program's own: for "C", "POSIX",
// "C.UTF-8", "" and every other language.
constexpr Language languageOfLocale(std::string_view locale) {
  const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
  for (const LanguageRow& row : languages)
    if (row.name == code) return row.language;
  return defaultLanguage;
}
// The names of every language, between each two of them between, and beforeLast before the
// last one: "ru|en", or "ru or en" with beforeLast " or ".
inline std::string joinLanguageNames(std::string_view between, std::string_view beforeLast) {
  std::string names;
  for (size_t i = 0; i < languageCount; ++i)
    names += std::string(i == 0 ? "" : i + 1 == languageCount ? beforeLast : between) + std::string(languages[i].name);
  return names;
}

}  // namespace efield
