#pragma once
// What the producers of compiled sources share: reading a source file, parsing its configuration
// tree with the parser's report kept as the reason, and writing an output into the producer's
// folder.

#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The whole file; false when it cannot be read.
bool ReadContentFile(const std::string& path, std::string& bytes);

// Writes the bytes as the folder's file of that name; false with "<name>: cannot be written".
bool WriteContentOutput(const std::string& folder, const std::string& name, const std::string& bytes,
                        std::string& error);

// Reads the source, compiles its text and writes the bytes under the source's name less its last
// extension ("Girder.pob.pgm" makes "Girder.pob"); false with "<source>: <reason>".
bool ProduceCompiledSource(const std::string& source, const std::string& folder, std::string& error,
                           bool (*pfnCompile)(std::string_view text, std::string& bytes, std::string& error));

// Every top-level entry of a configuration-tree text, in order, or none after the parser's report
// (kept among the script machine's failures). While a ContentParseMemo lives, a text that parsed
// before under the same source name is not parsed again.
std::vector<QelPtr<QelScript::Datum>> ParseContentEntries(std::string_view text, const char* pszSourceName);

// While one lives, the texts that parse are kept with their entries by source name, so that a
// lint reads each source once: its text check, its producer (when the source changed) and its
// checker each read the front end's source, the largest text of the tree, and the scan and the
// producers both read the sound recipes. The content tool holds one over a run; it holds the
// tree pool while it lives.
class ContentParseMemo
{
public:
    ContentParseMemo();
    ~ContentParseMemo();
    ContentParseMemo(const ContentParseMemo&) = delete;
    ContentParseMemo& operator=(const ContentParseMemo&) = delete;

private:
    friend std::vector<QelPtr<QelScript::Datum>> ParseContentEntries(std::string_view text, const char* pszSourceName);

    struct Parsed
    {
        std::string text;
        std::vector<QelPtr<QelScript::Datum>> entries;
    };
    ContentParseMemo* m_pOuter;
    std::map<std::string, Parsed, std::less<>> m_parsed;
};

// A configuration-tree text parsed as the game parses it (the first top-level entry). Holds the tree
// pool while it lives. A text that does not parse leaves no tree and the parser's report, without
// its failure frame, as the error ("expected a name or a value at line 4 of '<source>'"); the
// report stays among the script machine's kept failures.
class ContentSourceTree
{
public:
    ContentSourceTree(std::string_view text, const char* pszSourceName);
    ~ContentSourceTree();
    ContentSourceTree(const ContentSourceTree&) = delete;
    ContentSourceTree& operator=(const ContentSourceTree&) = delete;

    const QelScript::Datum* Get() const { return m_pTree; }
    const std::string& GetError() const { return m_error; }

private:
    QelPtr<QelScript::Datum> m_pTree;
    std::string m_error;
};

// Reads the source file and hands its parsed tree to the reader; false with "<source>: cannot be
// read", the parser's reason or the reader's error.
bool ReadContentSourceTree(const std::string& source, const std::function<bool(const QelScript::Datum&)>& read,
                           std::string& error);

