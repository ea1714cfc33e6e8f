/*
 * Settles which language the game runs in and maps a language number to its name and text table.
 * SelectLanguage starts from the number already held, lets the platform's name override it, and
 * stores the result with the country code. GetLanguage asserts that this has happened, so
 * SelectLanguage must run first. The two table lookups accept a number outside the table.
 */
#include "Grubs/Game/GameApp.h"

#include "Grubs/Online/Platform.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

namespace {

// The array is sized by kLanguageCount, so a raised count without a new row leaves a row of two
// nulls: no name, and the English text.
struct LanguageRow
{
    // Null for a number that can't be chosen by name.
    const char* pszName;
    // Null sends LanguageTextFile to its choice by locale.
    const char* pszTextFile;
};

// By language number; number 1 has no platform name, and numbers 0 and 2 read the English
// table (the American one for the United States locale).
constexpr LanguageRow kLanguages[GameApp::kLanguageCount] = {
    {"english", nullptr},
    {nullptr, "data:/language/AllTextUsa.bin"},
    {"czech", nullptr},
    {"french", "data:/language/AllTextFra.bin"},
    {"german", "data:/language/AllTextGer.bin"},
    {"italian", "data:/language/AllTextIta.bin"},
    {"japanese", "data:/language/AllTextJpn.bin"},
    {"polish", "data:/language/AllTextPol.bin"},
    {"russian", "data:/language/AllTextRus.bin"},
    {"spanish", "data:/language/AllTextSpa.bin"},
};

}  // namespace

const char* GameApp::GetLanguageName(int32_t nLanguage)
{
    return (nLanguage >= 0 && nLanguage < kLanguageCount) ? kLanguages[nLanguage].pszName : nullptr;
}

// Never returns null. The locale counts only in the fallback: number 1 gives the American table
// under any locale, while number 2 gives it for kLocale_US and AllTextEng.bin otherwise.
const char* GameApp::LanguageTextFile(int32_t nLanguage) const
{
    if (nLanguage >= 0 && nLanguage < kLanguageCount && kLanguages[nLanguage].pszTextFile)
        return kLanguages[nLanguage].pszTextFile;
    return m_Switches.m_Locale == GameSwitches::kLocale_US ? "data:/language/AllTextUsa.bin"
                                                           : "data:/language/AllTextEng.bin";
}

int32_t GameApp::GetLanguage() const
{
    QELASSERT(m_bLanguageIsSet);
    return m_Language;
}

// With m_Language at 4 and a platform name of "french", the search runs from 9 down to 3 and
// stores 3. A name that matches no row leaves 4 in place.
void GameApp::SelectLanguage()
{
    XString name(GetLanguageName(m_Language) ? GetLanguageName(m_Language) : "");
    if (XString platformName; Platform::GetGameLanguage(platformName)) name = platformName;
    for (int32_t nLanguage = kLanguageCount - 1; nLanguage >= 0; --nLanguage) {
        const char* pszName = GetLanguageName(nLanguage);
        // The null test skips number 1, which has no name to compare.
        if (pszName && QelStricmp(pszName, name.CStr()) == 0) {
            m_Language = nLanguage;
            break;
        }
    }
    // When the platform gives no code, the earlier m_CountryCode stays.
    if (XString code; Platform::GetCountryCode(code)) m_CountryCode = code;
    // Set even when no name matched, since m_Language then still holds its earlier number.
    m_bLanguageIsSet = 1;
}
