/*
 * Takes the two-letter language code from the first non-empty locale variable in the environment
 * and looks it up in a fixed table of language numbers.
 */
#include "port/win32/Locale.h"

#include <cstdlib>
#include <cstring>

namespace port {

namespace {

struct LanguageCode
{
    const char* pszCode;
    uint16_t uLanguage;
};

constexpr LanguageCode kLanguageCodes[] = {
    {"de", kLangGerman},   {"es", kLangSpanish}, {"fr", kLangFrench}, {"it", kLangItalian},
    {"ja", kLangJapanese}, {"pl", kLangPolish},  {"ru", kLangRussian},
};

const char* LocaleName()
{
    // An empty variable counts as unset, so the search goes on to the next one.
    for (const char* pszVariable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* pszValue = std::getenv(pszVariable); pszValue && *pszValue) return pszValue;
    return "";
}

}  // namespace

uint16_t GetSystemPrimaryLanguage()
{
    const char* pszName = LocaleName();
    // The language part ends at "_", "." or "@".
    const size_t uLength = std::strcspn(pszName, "_.@");
    // "C" has length 1 and "deu_DE" length 3, so both give English.
    for (const LanguageCode& code : kLanguageCodes)
        if (uLength == 2 && std::strncmp(pszName, code.pszCode, 2) == 0) return code.uLanguage;
    return kLangEnglish;
}

}  // namespace port
