// Reads a lexicon file followed by a grammar file (each behind its own byte-order mark), as a round
// loads them, then evaluates every name the grammar assigns on stories made of the lexicon's atoms.
// Seeds: the two files that the compiler writes for each readable source of StoryCompilerFuzzer,
// one after the other, in both byte orders.

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryCompiler.h"
#include "QelScript/StoryFunctions.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelPtr.h"
#include "XBase/StreamReader.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Groups the atoms by eight, so the limit of 256 gives at most 32 stories. Each one passes through
// the same cycle: enter, fill, leave, set up, query, reset, release. Query results are ignored,
// because the run itself is what is being exercised.
void EvaluateEveryName(StoryArchive& archive, StoryGrammar& grammar, StoryReader& reader)
{
    StoryLexicon& lexicon = *grammar.GetLexicon();
    const uint32_t uAtoms = std::min<uint32_t>(lexicon.GetCount(), 256);
    for (uint32_t uFirst = 0; uFirst < uAtoms; uFirst += 8) {
        if (archive.Enter() == StoryArchive::kNone) break;
        // The clamp keeps the last group inside the lexicon: with 10 atoms the second story takes
        // atoms 8 and 9.
        for (uint32_t i = uFirst; i < std::min(uAtoms, uFirst + 8); ++i) archive.AddAtom(lexicon.GetAtom(i));
        archive.AddNumber(2.5f);
        const uint32_t uStory = archive.Leave();
        reader.Setup(uStory);
        for (uint32_t uRule = 0; uRule < grammar.GetRuleCount(); ++uRule) {
            for (const StoryAssignment& assignment : grammar.GetRule(uRule).Assignments) {
                float fValue = 0;
                reader.Query(assignment.Name, fValue);
            }
        }
        XString sound;
        reader.QuerySound(sound);
        // Reset comes before Release so that the reader is no longer set up on the story when the
        // archive gives it up.
        reader.Reset();
        archive.Release(uStory);
    }
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string.
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteGrammarSeeds()
{
    namespace fs = std::filesystem;
    // The process id in the name keeps fuzzer processes that run side by side out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("story_grammar_seeds_" + std::to_string(::getpid()));
    std::error_code error;
    fs::create_directories(folder, error);
    // With the error code passed in, a corpus folder that cannot be opened gives an empty loop and
    // not an exception.
    for (const fs::directory_entry& source :
         fs::directory_iterator(fs::path(QEL_FUZZ_DIR) / "corpus" / "StoryCompilerFuzzer", error)) {
        // Both passes write the same two file names into the folder, so the bytes have to be
        // collected before the next compilation replaces them.
        for (const bool bSwap : {false, true}) {
            XString message;
            // A source that does not compile leaves no seed and does not stop the others.
            if (XFAILED(StoryCompiler::CompileFile(source.path().c_str(), folder.c_str(), bSwap, message))) continue;
            // A source named rules.txt gives the seeds rules-plain and rules-swap. The lexicon
            // goes first because the fuzz target reads it first.
            QelFuzzWriteSeed(source.path().stem().string() + (bSwap ? "-swap" : "-plain"),
                             FileBytes(folder / "StoryLexicon.lef") + FileBytes(folder / "StoryGrammar.lef"));
        }
    }
    fs::remove_all(folder, error);
}

}  // namespace

// libFuzzer calls this once before the first input, so the checks are already silent when inputs
// arrive.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    if (QelFuzzSeedsWanted()) WriteGrammarSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize > (1u << 20)) return 0;
    // The vector is declared before the stream, so it is destroyed after it and the bytes stay
    // valid for both readers.
    std::vector<uint8_t> bytes(pData, pData + uSize);
    const QelPtr<IXStream> pStream(XStaticStream::Create(bytes.data(), static_cast<uint32_t>(bytes.size())));

    StoryAtomPool pool;
    StoryLexicon lexicon(&pool);
    StoryArchive archive(&lexicon);
    StoryGrammar grammar(&lexicon);
    StreamReader lexiconReader;
    if (XFAILED(lexiconReader.Attach(pStream)) || XFAILED(lexicon.Read(lexiconReader, "fuzz lexicon"))) return 0;
    // The grammar gets a reader of its own on the same stream, which carries on where the lexicon
    // ended and meets the second byte-order mark there. The lexicon has to be complete by then,
    // since the grammar is built on it.
    StreamReader grammarReader;
    if (XFAILED(grammarReader.Attach(pStream)) || XFAILED(grammar.Read(grammarReader, "fuzz grammar"))) return 0;
    RegisterStoryFunctions(grammar);
    StoryReader reader(&archive, &grammar);
    EvaluateEveryName(archive, grammar, reader);
    return 0;
}
