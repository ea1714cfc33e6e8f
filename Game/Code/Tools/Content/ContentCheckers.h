#pragma once
// The checkers of the content lint: for a kind of file of the run folder, the game's own reader
// loads it as the game does, through the game's drives. A checker reports what it finds through
// the engine's checks and script-failure reports; the lint counts every report raised while it
// runs against the file, so a reader that only reports still fails the lint.
//
// An issue that brings a reader of a shipped kind of file adds its row here.

#include <span>
#include <string>

struct ContentChecker
{
    // A pattern of staged paths, relative to the run folder ("commondata/Scripts/Schemes/*.txt").
    // A file is checked by the first row it matches; a row without a function marks files that
    // only the text checks of the lint look at yet.
    const char* pszStaged;
    // Loads the file by the game's name of it ("scripts:/Scripts/GameOptions.txt").
    void (*pfnCheck)(const char* pszName);
    // In place of pfnCheck for a file checked against the source it is made from: also given the
    // source's path ("<content>/bundles/ShaderProgLibrary.txt").
    void (*pfnCheckWithSource)(const char* pszName, const char* pszSource) = nullptr;
    // The check reads the file and its source and nothing else: a lint that finds both, and the
    // content tool, as they were when the check last passed on them takes that pass (ContentLinter).
    bool bReadsItsFilesOnly = false;
};

std::span<const ContentChecker> GetContentCheckers();

// The whole text of a file by the game's name of it, through the default storage; false when it
// cannot be opened or read whole.
bool ReadCheckedText(const char* pszName, std::string& text);
