#pragma once
// Sets the keyboard layout variables (XKB_DEFAULT_LAYOUT, XKB_DEFAULT_VARIANT) for one test and
// puts them back when it goes; null unsets a variable. Shared with the game's text-entry tests.

#include <cstdlib>
#include <optional>
#include <string>

namespace port::input::test {

class LayoutVariables
{
public:
    explicit LayoutVariables(const char* pszLayout, const char* pszVariant = nullptr)
    {
        Set("XKB_DEFAULT_LAYOUT", pszLayout, m_layout);
        Set("XKB_DEFAULT_VARIANT", pszVariant, m_variant);
    }
    ~LayoutVariables()
    {
        Restore("XKB_DEFAULT_LAYOUT", m_layout);
        Restore("XKB_DEFAULT_VARIANT", m_variant);
    }

    LayoutVariables(const LayoutVariables&) = delete;
    LayoutVariables& operator=(const LayoutVariables&) = delete;

private:
    static void Set(const char* pszName, const char* pszValue, std::optional<std::string>& saved)
    {
        if (const char* pszOld = std::getenv(pszName)) saved = pszOld;
        if (pszValue)
            setenv(pszName, pszValue, 1);
        else
            unsetenv(pszName);
    }
    static void Restore(const char* pszName, const std::optional<std::string>& saved)
    {
        if (saved)
            setenv(pszName, saved->c_str(), 1);
        else
            unsetenv(pszName);
    }

    std::optional<std::string> m_layout;
    std::optional<std::string> m_variant;
};

}  // namespace port::input::test
