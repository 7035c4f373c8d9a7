#pragma once
// A table of cases run in both languages: the languages as parameters, the name of a case in
// one of them ("MinusFirstRu"), and the language as a failing case shows it.
#include <ostream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "model/texts.h"

// The two letters a case's name ends in: "Ru" or "En".
inline const char* languageSuffix(Language language) { return language == Language::english ? "En" : "Ru"; }

inline void PrintTo(Language language, std::ostream* out) { *out << languageSuffix(language); }

// Every language, as the second parameter of a table's cases.
inline auto eachLanguage() { return ::testing::Values(Language::russian, Language::english); }

// The name of a case of a table run in every language: its own name and the language's suffix.
template <typename Case>
std::string nameInLanguage(const ::testing::TestParamInfo<std::tuple<Case, Language>>& info) {
  return std::string(std::get<0>(info.param).name) + languageSuffix(std::get<1>(info.param));
}
