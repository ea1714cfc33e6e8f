// Reads a lexicon file followed by a grammar file (each behind its own byte-order mark), as a round
// loads them, then evaluates every name the grammar assigns on stories made of the lexicon's atoms.
// Seeds: the two files that storyc writes, one after the other (see make-seeds).

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryFunctions.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/StreamReader.h"
#include "XBase/XMemStorage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void IgnoreStoryFuzzReport(const QelAssertReport&) {}

void EvaluateEveryName(StoryArchive& archive, StoryGrammar& grammar, StoryReader& reader)
{
    StoryLexicon& lexicon = *grammar.GetLexicon();
    const uint32_t uAtoms = std::min<uint32_t>(lexicon.GetCount(), 256);
    for (uint32_t uFirst = 0; uFirst < uAtoms; uFirst += 8) {
        if (archive.Enter() == StoryArchive::kNone) break;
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
        reader.Reset();
        archive.Release(uStory);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    static const QelAssertSink s_previous = QelSetAssertSink(&IgnoreStoryFuzzReport);
    (void)s_previous;
    if (uSize > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(pData, pData + uSize);
    const QelPtr<IXStream> pStream(XStaticStream::Create(bytes.data(), static_cast<uint32_t>(bytes.size())));

    StoryAtomPool pool;
    StoryLexicon lexicon(&pool);
    StoryArchive archive(&lexicon);
    StoryGrammar grammar(&lexicon);
    StreamReader lexiconReader;
    if (XFAILED(lexiconReader.Attach(pStream)) || XFAILED(lexicon.Read(lexiconReader, "fuzz lexicon"))) return 0;
    StreamReader grammarReader;
    if (XFAILED(grammarReader.Attach(pStream)) || XFAILED(grammar.Read(grammarReader, "fuzz grammar"))) return 0;
    RegisterStoryFunctions(grammar);
    StoryReader reader(&archive, &grammar);
    EvaluateEveryName(archive, grammar, reader);
    return 0;
}
