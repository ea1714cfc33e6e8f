// Compiles a rule-grammar source text, then evaluates every name it assigns on stories made of
// its own words. Seeds: readable grammar sources in corpus/StoryCompilerFuzzer.

#include "QelScript/Datum.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryCompiler.h"
#include "QelScript/StoryFunctions.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void IgnoreStoryCompilerFuzzReport(const QelAssertReport&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    // The initializer of a function-level static runs once, on the first input, so the assert sink
    // and the pool reference are set a single time and not once per input.
    static const bool s_bReady = [] {
        QelSetAssertSink(&IgnoreStoryCompilerFuzzReport);
        QelScript::Datum::AddPoolRef();  // held for the whole run
        return true;
    }();
    (void)s_bReady;
    if (uSize > (1u << 20)) return 0;

    StoryAtomPool pool;
    StoryLexicon lexicon(&pool);
    StoryArchive archive(&lexicon);
    StoryGrammar grammar(&lexicon);
    {
        // The inner block ends the life of the parsed tree and of the compiler before any story is
        // built, so the queries below work from the grammar and lexicon alone.
        const QelPtr<QelScript::Datum> pRoot =
            QelScript::Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(uSize), "fuzz");
        StoryCompiler compiler;
        if (!pRoot || XFAILED(compiler.Compile(pRoot, grammar))) return 0;
    }
    RegisterStoryFunctions(grammar);
    StoryReader reader(&archive, &grammar);
    // At 128 atoms in steps of four, one input builds at most 32 stories, which bounds the rule
    // queries it can cause. An empty lexicon builds none.
    const uint32_t uAtoms = std::min<uint32_t>(lexicon.GetCount(), 128);
    for (uint32_t uFirst = 0; uFirst < uAtoms; uFirst += 4) {
        if (archive.Enter() == StoryArchive::kNone) break;
        // The inner limit is clamped for a last, shorter group: with 6 atoms the second story
        // holds atoms 4 and 5 and then the number.
        for (uint32_t i = uFirst; i < std::min(uAtoms, uFirst + 4); ++i) archive.AddAtom(lexicon.GetAtom(i));
        archive.AddNumber(-1.5f);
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
        // The reader lets go of the story while the archive still holds it; releasing first would
        // leave the reader set up on a released story.
        reader.Reset();
        archive.Release(uStory);
    }
    return 0;
}
