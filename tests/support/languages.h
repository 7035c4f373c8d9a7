#pragma once
// Tables of cases run in every language of `languages` (model/languages.h): the languages
// as parameters, the name of a case in one of them ("MinusFirstRu"), the language as a
// failing case shows it, and the golden picture of a screen in it.
#include <cctype>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "model/languages.h"

namespace efield {

// Every language, in the order of the list.
inline std::vector<Language> allLanguages() {
  std::vector<Language> all;
  for (const LanguageRow& row : languages) all.push_back(row.language);
  return all;
}

// What a case's name ends in: the language's name with a capital ("Ru", "En").
inline std::string languageSuffix(Language language) {
  std::string suffix(languageName(language));
  suffix[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(suffix[0])));
  return suffix;
}

inline void PrintTo(Language language, std::ostream* out) { *out << languageSuffix(language); }

// Every language, as the second parameter of a table's cases.
inline auto eachLanguage() { return ::testing::ValuesIn(allLanguages()); }

// The name of a case of a table run in every language: its own name and the language's suffix.
template <typename Case>
std::string nameInLanguage(const ::testing::TestParamInfo<std::tuple<Case, Language>>& info) {
  return std::string(std::get<0>(info.param).name) + languageSuffix(std::get<1>(info.param));
}

// The golden picture of a screen in language (matchesGolden's name): the program's own
// language in tests/golden itself, every other one in the folder of its name ("en/main_screen").
inline std::string goldenIn(Language language, const std::string& name) {
  return language == defaultLanguage ? name : std::string(languageName(language)) + "/" + name;
}

}  // namespace efield
