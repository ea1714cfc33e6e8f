#pragma once
// Stands in for the system default locale's primary language number: read from LC_ALL, else
// LC_MESSAGES, else LANG ("de_DE.UTF-8" gives German). Only the languages the game's start-up
// messages know get their number; every other gives English. The C library's locale is never
// changed: "%f" and atof stay in the C locale.

#include <cstdint>

namespace port {

inline constexpr uint16_t kLangEnglish = 9;
inline constexpr uint16_t kLangGerman = 7;
inline constexpr uint16_t kLangSpanish = 10;
inline constexpr uint16_t kLangFrench = 12;
inline constexpr uint16_t kLangItalian = 16;
inline constexpr uint16_t kLangJapanese = 17;
inline constexpr uint16_t kLangPolish = 21;
inline constexpr uint16_t kLangRussian = 25;

uint16_t GetSystemPrimaryLanguage();

}  // namespace port
