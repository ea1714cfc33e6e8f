/*
 * Implements the built-in calls a rule expression can make, and the table that describes them.
 * Registration looks up each table name in the grammar's lexicon and stores the function pointer
 * under that atom, so that a call can be run with the reader and its own node. The functions over
 * values pull their arguments back through the reader, so nested calls recurse, and they hand on a
 * failing result from there. The same table answers questions about argument count and form by
 * name.
 */
#include "QelScript/StoryFunctions.h"

#include "QelScript/StoryAtom.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryNode.h"
#include "QelScript/StoryReader.h"
#include "XBase/StandardWrappers.h"

#include <cmath>

namespace {

// Evaluates every argument of a call that must have exactly uCount of them.
HRESULT StoryFunctionArguments(StoryReader& Reader, const StoryNode* Call, float* pValues, uint32_t uCount)
{
    // The count must match before the loop runs, since pValues has room for just uCount floats.
    if (Call->GetCount() != uCount) return E_FAIL;
    for (uint32_t i = 0; i < uCount; ++i) {
        const HRESULT hr = Reader.Evaluate(Call->GetChild(i), pValues[i]);
        // Stops at the first failing argument; later entries of pValues then stay unset, so
        // callers test the result before they read v.
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

// The bare name that story() and has() take.
const StoryAtom* StoryFunctionName(const StoryNode* Call)
{
    // A bare name is a value node, and just its atom is taken, without evaluating it; an argument
    // such as 1 + 2 gives null.
    if (Call->GetCount() != 1 || Call->GetChild(0)->GetKind() != StoryNode::kKind_Value) return nullptr;
    return Call->GetChild(0)->GetAtom();
}

HRESULT StoryMin(StoryReader& Reader, const StoryNode* Call, float& Out)
{
    float v[2];
    const HRESULT hr = StoryFunctionArguments(Reader, Call, v, 2);
    if (XSUCCEEDED(hr)) Out = v[1] < v[0] ? v[1] : v[0];
    return hr;
}

HRESULT StoryMax(StoryReader& Reader, const StoryNode* Call, float& Out)
{
    float v[2];
    const HRESULT hr = StoryFunctionArguments(Reader, Call, v, 2);
    if (XSUCCEEDED(hr)) Out = v[1] > v[0] ? v[1] : v[0];
    return hr;
}

HRESULT StoryAbs(StoryReader& Reader, const StoryNode* Call, float& Out)
{
    float v[1];
    const HRESULT hr = StoryFunctionArguments(Reader, Call, v, 1);
    if (XSUCCEEDED(hr)) Out = std::fabs(v[0]);
    return hr;
}

HRESULT StoryClamp(StoryReader& Reader, const StoryNode* Call, float& Out)
{
    float v[3];
    const HRESULT hr = StoryFunctionArguments(Reader, Call, v, 3);
    // The low bound is tested first: with lo 10 and hi 0, x = 5 gives 10 while x = 12 gives 0.
    if (XSUCCEEDED(hr)) Out = v[0] < v[1] ? v[1] : (v[0] > v[2] ? v[2] : v[0]);
    return hr;
}

HRESULT StoryIf(StoryReader& Reader, const StoryNode* Call, float& Out)
{
    // Counted here because StoryFunctionArguments would evaluate both branches.
    if (Call->GetCount() != 3) return E_FAIL;
    float fCondition = 0;
    const HRESULT hr = Reader.Evaluate(Call->GetChild(0), fCondition);
    if (XFAILED(hr)) return hr;
    // Only the chosen branch is evaluated: the other may well fail (a value the story lacks).
    return Reader.Evaluate(Call->GetChild(fCondition != 0 ? 1 : 2), Out);
}

HRESULT StoryLerp(StoryReader& Reader, const StoryNode* Call, float& Out)
{
    float v[3];
    const HRESULT hr = StoryFunctionArguments(Reader, Call, v, 3);
    // t is not limited to 0..1: lerp(10, 20, 1.5) gives 25.
    if (XSUCCEEDED(hr)) Out = v[0] + (v[1] - v[0]) * v[2];
    return hr;
}

HRESULT StoryNumberOf(StoryReader& Reader, const StoryNode* Call, float& Out)
{
    return Reader.GetStoryNumber(StoryFunctionName(Call), Out);
}

HRESULT StoryHas(StoryReader& Reader, const StoryNode* Call, float& Out)
{
    const StoryAtom* pName = StoryFunctionName(Call);
    if (!pName) return E_FAIL;
    Out = Reader.HasAtom(pName) ? 1.0f : 0.0f;
    return S_OK;
}

struct StoryFunctionEntry
{
    const char* Name;
    int32_t Arity;
    bool OnName;
    StoryFunction Call;
};

// Arity here serves lookups by name, while the functions test the count themselves, so a changed
// count must be changed in both places.
constexpr StoryFunctionEntry kStoryFunctions[] = {
    {"min", 2, false, StoryMin},     {"max", 2, false, StoryMax},   {"abs", 1, false, StoryAbs},
    {"clamp", 3, false, StoryClamp}, {"if", 3, false, StoryIf},     {"lerp", 3, false, StoryLerp},
    {"story", 1, true, StoryNumberOf}, {"has", 1, true, StoryHas},
};

const StoryFunctionEntry* FindStoryFunctionEntry(const char* pszName)
{
    for (const StoryFunctionEntry& entry : kStoryFunctions)
        if (pszName && QelStrcmp(entry.Name, pszName) == 0) return &entry;
    return nullptr;
}

}  // namespace

void RegisterStoryFunctions(StoryGrammar& Grammar)
{
    const StoryLexicon* pLexicon = Grammar.GetLexicon();
    if (!pLexicon) return;
    for (const StoryFunctionEntry& entry : kStoryFunctions)
        if (const StoryAtom* pName = pLexicon->Find(entry.Name)) Grammar.RegisterFunction(pName, entry.Call);
}

int32_t GetStoryFunctionArity(const char* pszName)
{
    const StoryFunctionEntry* pEntry = FindStoryFunctionEntry(pszName);
    return pEntry ? pEntry->Arity : -1;
}

bool IsStoryFunctionOnName(const char* pszName)
{
    const StoryFunctionEntry* pEntry = FindStoryFunctionEntry(pszName);
    return pEntry && pEntry->OnName;
}
