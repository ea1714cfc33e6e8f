#pragma once
// What the producers of compiled sources share: reading a source file, parsing its configuration
// tree with the parser's report kept as the reason, and writing an output into the producer's
// folder.

#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"

#include <functional>
#include <string>
#include <string_view>

// The whole file; false when it cannot be read.
bool ReadContentFile(const std::string& path, std::string& bytes);

// Writes the bytes as the folder's file of that name; false with "<name>: cannot be written".
bool WriteContentOutput(const std::string& folder, const std::string& name, const std::string& bytes,
                        std::string& error);

// Reads the source, compiles its text and writes the bytes under the source's name less its last
// extension ("Girder.pob.pgm" makes "Girder.pob"); false with "<source>: <reason>".
bool ProduceCompiledSource(const std::string& source, const std::string& folder, std::string& error,
                           bool (*pfnCompile)(std::string_view text, std::string& bytes, std::string& error));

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

