#pragma once
// The producers of the content build: the writers that turn a readable source into the files the
// game reads. A source sits in the drive folder of its outputs and is not staged as data.
//
// An issue that brings a writer for a shipped kind of file adds its row here.

#include <span>
#include <string>
#include <vector>

struct ContentProducer
{
    // The source: a pattern relative to the content root ("common/StoryGrammar.txt").
    const char* pszSource;
    // The outputs, relative to the content root like their source; a '*' takes what the
    // source's '*' stood for.
    std::span<const char* const> outputs;
    // Writes every output, under its file name, into the folder (absolute, existing); false with
    // the reason in error ("<source>(<line>): <reason>" where the writer knows the line). Files it
    // reads besides the source (absolute paths) go into inputs: a change of any of them makes the
    // outputs again.
    bool (*pfnProduce)(const std::string& source, const std::string& folder, std::string& error,
                       std::vector<std::string>& inputs);
    // For a producer whose outputs depend on what its source says: the further outputs, relative
    // to the content root, that the source (absolute path) names. Null when the fixed ones are all.
    std::vector<std::string> (*pfnListOutputs)(const std::string& source) = nullptr;
    // Readable files beside the source that the producer reads (patterns like the source's):
    // never staged as data. The producer names them among its inputs.
    std::span<const char* const> companions = {};
};

std::span<const ContentProducer> GetContentProducers();
