// Mood scripts (kind Mood, block "Moods"): a start action and weighted actions, each a list of
// "Do" commands that a toy's mood interpreter steps through one at a time.

#include "Grubs/Game/ResourceGroupReading.h"

#include "app/TaskManager.h"

#include <cstring>

using namespace ResourceGroupReading;

namespace {

// The one command cursor: the action whose commands are read, and the child index in it. The
// generation tells whether the action's tree is still the one in the tables.
const Datum* g_pLastScriptDatum = nullptr;
// ~0 means that no action is set up; any other value is the child index from which the next
// command is searched.
uint32_t g_uLastActionIndex = ~0u;
uint32_t g_uLastActionGeneration = 0;

// Points the cursor at the start of an action and notes the generation, so that NextMoodCommand
// can refuse it once any table has changed.
void MakeActionCurrent(const Datum* pAction)
{
    g_pLastScriptDatum = pAction;
    g_uLastActionIndex = 0;
    g_uLastActionGeneration = ResourceGroupMan::GetGeneration();
}

bool IsActionBlock(const Datum* pChild)
{
    return std::strcmp(pChild->GetName().CStr(), "Action") == 0;
}

uint32_t ActionWeight(const Datum* pAction)
{
    // The weight is preset, so an action without the key counts as 1. An explicit 0 keeps the
    // action from ever being drawn.
    uint32_t uWeight = 1;
    QelScript::ToNumber("?PlayChance", pAction, uWeight);
    return uWeight;
}

}  // namespace

void ResourceGroupMan::ClearMoodCursor()
{
    g_pLastScriptDatum = nullptr;
    g_uLastActionIndex = ~0u;
}

uint32_t ResourceGroupMan::GetMoodCount()
{
    return GetGroupCount(kResourceType_Mood);
}

uint32_t ResourceGroupMan::GetMoodActionCount(uint32_t uGroupIndex)
{
    Datum* pGroup = GetGroup(kResourceType_Mood, uGroupIndex);
    Datum* pMoods = pGroup ? pGroup->GetChild("Moods") : nullptr;
    if (!pMoods) return 0;
    uint32_t uCount = 0;
    // The count is stored in the block itself, so it goes away with the tree when the group is
    // replaced and needs no reset.
    if (pMoods->FindPath("NumActions")) {
        QelScript::ToNumber("NumActions", pMoods, uCount);
        return uCount;
    }
    for (uint32_t i = 0; i < pMoods->GetCount(); ++i)
        if (IsActionBlock(pMoods->GetAt(i))) ++uCount;
    // Inserted only after the loop, so the block does not grow while it is walked. The new child
    // is not named "Action" and does not disturb later counts.
    pMoods->InsertNumber("NumActions", uCount);
    return uCount;
}

HRESULT ResourceGroupMan::GetMoodActionCountByName(const char* pszName, uint32_t& uCount)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_Mood, pszName, uIndex))) return E_FAIL;
    uCount = GetMoodActionCount(uIndex);
    return S_OK;
}

HRESULT ResourceGroupMan::StartMood(const char* pszName, uint32_t& uCommand, const char*& pszArgument)
{
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_Mood, pszName, uIndex))) {
        QelAssertFailed(__FILE__, __LINE__, "Could not find the group we were looking for");
        return E_FAIL;
    }
    const Datum* pMoods = TakeBlock(GetGroup(kResourceType_Mood, uIndex), "Moods");
    const Datum* pStart = pMoods ? pMoods->FindPath("StartAction") : nullptr;
    if (!pStart) return E_FAIL;
    // The cursor moves only here; a failure further up leaves an earlier action current.
    MakeActionCurrent(pStart);
    return NextMoodCommand(uCommand, pszArgument, "Do");
}

HRESULT ResourceGroupMan::PickMoodAction(const char* pszName, uint32_t& uCommand, const char*& pszArgument)
{
    // Cleared first, so a failed pick leaves no old action to step through.
    ClearMoodCursor();
    uint32_t uIndex = 0;
    if (XFAILED(IndexOfName(kResourceType_Mood, pszName, uIndex))) return E_FAIL;
    Datum* pMoods = GetGroup(kResourceType_Mood, uIndex)->FindPath("Moods");
    if (!pMoods) {
        QelAssertFailed(__FILE__, __LINE__, "There was no data called 'Moods'");
        return E_FAIL;
    }
    // Gives both loops below their limit, so they can stop at the last action without walking the
    // remaining children.
    const uint32_t uActions = GetMoodActionCount(uIndex);

    // The weights are summed once; the total stays in the tree.
    uint32_t uTotal = 0;
    if (pMoods->FindPath("MaxChance")) {
        QelScript::ToNumber("MaxChance", pMoods, uTotal);
    } else {
        uint32_t uSeen = 0;
        for (uint32_t i = 0; i < pMoods->GetCount() && uSeen < uActions; ++i) {
            const Datum* pChild = pMoods->GetAt(i);
            if (!IsActionBlock(pChild)) continue;
            uTotal += ActionWeight(pChild);
            ++uSeen;
        }
        pMoods->InsertNumber("MaxChance", uTotal);
    }
    TaskManager* pTaskManager = TaskManager::GetInstance();
    // A total of 0 would make the modulo below divide by zero. Leaving here also draws nothing
    // from the logical generator.
    if (uTotal == 0 || !pTaskManager) return E_FAIL;

    // The draw lies in 0 to uTotal - 1 and picks the first action whose running sum exceeds it.
    // With weights 1, 3 and 2 the sums are 1, 4 and 6: draw 0 picks the first, 1 to 3 the second,
    // 4 and 5 the third.
    const uint32_t uDraw = pTaskManager->LogicalRandom() % uTotal;
    uint32_t uSum = 0;
    uint32_t uSeen = 0;
    for (uint32_t i = 0; i < pMoods->GetCount() && uSeen < uActions; ++i) {
        const Datum* pChild = pMoods->GetAt(i);
        if (!IsActionBlock(pChild)) continue;
        ++uSeen;
        uSum += ActionWeight(pChild);
        if (uDraw < uSum) {
            MakeActionCurrent(pChild);
            return NextMoodCommand(uCommand, pszArgument, "Do");
        }
    }
    return E_FAIL;
}

// Reads the command at the cursor and splits its text at the first space: "Walk left fast" would
// give the hash of "Walk" and the argument "left fast".
HRESULT ResourceGroupMan::NextMoodCommand(uint32_t& uCommand, const char*& pszArgument, const char* pszChildName)
{
    // The generation is compared before the pointer is followed, because a changed table may have
    // freed the action's tree.
    if (!g_pLastScriptDatum || g_uLastActionIndex == ~0u || g_uLastActionGeneration != GetGeneration()) {
        QelAssertFailed(__FILE__, __LINE__,
                        "g_pLastScriptDatum!=NULL && g_uLastActionIndex!=~0 && \"No Action has been set up\"");
        ClearMoodCursor();
        return E_FAIL;
    }
    // The index is passed by address, so the search itself moves the cursor on to the following
    // command.
    const Datum* pCommand = g_pLastScriptDatum->FindNext(pszChildName, &g_uLastActionIndex);
    if (!pCommand) {
        // The end of the action clears the cursor, so a further call without a new start or pick
        // ends in the report above.
        ClearMoodCursor();
        return E_FAIL;
    }
    const char* pszText = pCommand->GetValue().CStr();
    const char* pszSpace = std::strchr(pszText, ' ');
    if (!pszSpace) {
        uCommand = QelScript::HashName(pszText);
        pszArgument = nullptr;
        return S_OK;
    }
    // The toys step their scripts every logical update: a word of a usual length is hashed from a
    // buffer on the stack, not a new string.
    const size_t uLength = static_cast<size_t>(pszSpace - pszText);
    char szWord[64];
    // Strictly less, to leave room for the terminator: words of up to 63 characters use the
    // buffer, longer ones the string.
    if (uLength < sizeof szWord) {
        std::memcpy(szWord, pszText, uLength);
        szWord[uLength] = 0;
        uCommand = QelScript::HashName(szWord);
    } else {
        XString word;
        word.Append(pszText, static_cast<uint32_t>(uLength));
        uCommand = QelScript::HashName(word.CStr());
    }
    // The argument points into the command's text in the tree and is not a copy. When the space is
    // the last character it is an empty string, not null.
    pszArgument = pszSpace + 1;
    return S_OK;
}
