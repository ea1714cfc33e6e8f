// The system language: the first of LC_ALL, LC_MESSAGES and LANG that is set names it.
#include "port/win32/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(LocaleTest, ThePrimaryLanguageComesFromTheFirstVariableSet)
{
    const struct
    {
        const char* all;
        const char* messages;
        const char* lang;
        uint16_t language;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", port::kLangGerman},
        {nullptr, "fr_FR", "de_DE.UTF-8", port::kLangFrench},
        {"pl_PL.UTF-8", "fr_FR", "de_DE", port::kLangPolish},
        {nullptr, nullptr, "ja", port::kLangJapanese},
        {nullptr, nullptr, "ru_RU@latin", port::kLangRussian},
        {nullptr, nullptr, "C.UTF-8", port::kLangEnglish},
        {nullptr, nullptr, "dev_XX", port::kLangEnglish},
        {nullptr, nullptr, nullptr, port::kLangEnglish},
    };
    for (const auto& c : cases) {
        for (const auto& [name, value] : {std::pair{"LC_ALL", c.all}, {"LC_MESSAGES", c.messages}, {"LANG", c.lang}})
            value ? setenv(name, value, 1) : unsetenv(name);
        EXPECT_EQ(port::GetSystemPrimaryLanguage(), c.language) << (c.lang ? c.lang : "none");
    }
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
}

}  // namespace
