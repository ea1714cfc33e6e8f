#pragma once
// The command line as a list of words. The program entry fills one from its arguments and keeps
// it for the length of the run; while the game's main function runs, GetCurrentCmdLine reaches
// it, so that the application can parse its options (QelAppBase::ParseCommandLine).
//
// Words are options of the form slash, key, colon, value. The configuration file holds the same
// words over any number of lines and is split with Split.

#include "XBase/XString.h"

#include <cstdint>
#include <memory>

class XCmdLine
{
public:
    XCmdLine();
    ~XCmdLine();
    XCmdLine(const XCmdLine&) = delete;
    XCmdLine& operator=(const XCmdLine&) = delete;

    // Replaces the words by those of the text: words are separated by white space; a word that
    // starts with a double quote runs to the next double quote (or the end) and may hold blanks
    // and colons, the quotes not included. Empty words ("") are dropped. There is no escape, so a
    // word cannot hold a double quote.
    void Split(const char* pszText);
    // Replaces the words by copies of the strings, as they stand (a null string gives an empty
    // word). The program entry passes its argv[1..] here: the host has split them already, so
    // joining and splitting them again would break quoted words.
    void SetArgs(uint32_t uCount, const char* const* ppszArgs);

    // Beyond the count: reported, and an empty word.
    const XString& GetArg(uint32_t uIndex) const;
    uint32_t GetArgCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

// The command line of the running program: set by the entry while the game's main function
// runs, null otherwise.
XCmdLine* GetCurrentCmdLine();
void SetCurrentCmdLine(XCmdLine* pCmdLine);
