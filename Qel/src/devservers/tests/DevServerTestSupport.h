/*
 * Gives tests two helpers that undo their effect when the scope ends. ScratchFolder makes a unique
 * directory and removes it with its contents, while ScopedEnvironment saves a variable's value and
 * puts it back. Neither can be copied, so no second object repeats the clean-up.
 */
#pragma once
// Helpers of the developer-server tests: a scratch folder that goes with the test, and an
// environment variable set (or unset) for the length of a scope.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace QelTest {

class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "qeldevXXXXXX").string();
        // mkdtemp replaces the six X characters in place; on failure m_path stays empty and the
        // destructor removes nothing.
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code error;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

    void Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = m_path / name;
        // Lets a name hold sub-folders: "a/b.txt" first creates "a".
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is written out
        // before Write returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path m_path;
};

class ScopedEnvironment
{
public:
    // A null value unsets the variable.
    ScopedEnvironment(const char* pszName, const char* pszValue) : m_name(pszName)
    {
        // Copied at once, since setenv or unsetenv may invalidate the text getenv returned.
        if (const char* pszOld = std::getenv(pszName)) m_previous = pszOld;
        if (pszValue) {
            setenv(pszName, pszValue, 1);
        } else {
            unsetenv(pszName);
        }
    }
    ~ScopedEnvironment()
    {
        if (m_previous) {
            setenv(m_name.c_str(), m_previous->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    // Empty when the variable was unset, which differs from one set to an empty text.
    std::optional<std::string> m_previous;
};

}  // namespace QelTest
